// The five icons of the work modes (apple, gear wheel, star, crown, sun):
// each one filled polygon, the apple with its stem and bites, the sun with
// its disc. The same shapes serve the static icon on the triple-size flower
// layer and the spinning icon drawn at single size at the end of a run.
#pragma once
#include "content/test_settings.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QPolygon>

#include <optional>

struct IconShape {
    QPolygon polygon;
    std::optional<QLine> stem;  // the apple's
    int discRadius = 0;         // the sun's disc around the centre; 0 none
    QPoint centre;
    QColor brush, pen;
};

// The icon of the mode around the centre, at angle t0 (0 points straight
// down, angles grow counter-clockwise); triple for the flower layer.
// freeHintsUsed bites the apple.
IconShape modeIconShape(TWorkMode mode, QPoint centre, double s, double angle, int freeHintsUsed, bool triple);

// 2 pi, 1.8 pi for the crown.
double iconStartAngle(TWorkMode mode);
// The highlight the icon blinks in once the spin has passed 6 pi.
QColor iconBlinkColour(TWorkMode mode);

// Draws the shape; smooth draws with antialiasing (single size), else with
// exact colours (the flower layer, where outlines bound the fills).
void drawModeIcon(QImage& target, const IconShape& shape, bool smooth);
