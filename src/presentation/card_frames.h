// The frames drawn on triple-size layers: the card frames of the three
// styles, and the frame of the diagram and clock windows with its two
// rounded corners. Each frame is one closed outline, so the bounded fill of
// its inside never leaks.
#pragma once
#include "presentation/colour_theme.h"

#include <QImage>
#include <QPainterPath>
#include <QRgb>
#include <QSize>

// The frame of the diagram window: straight sides p inside the edges, the
// upper left and lower right corners rounded by arcs in boxes of size v, the
// sides starting u from those corners; the other two corners square.
QPainterPath cornerFramePath(QSize layer, int u, int v, int pen);

// The card frame of a style on a layer of that size.
QPainterPath cardFramePath(QSize layer, CardFrameStyle style, int pen);

// Strokes the outline in the colour and pen width, without antialiasing.
void strokeFrame(QImage& layer, const QPainterPath& outline, QRgb colour, int pen);

// Floods the inside of a frame white from the point, bounded by the frame colour.
void whitenInside(QImage& layer, QPoint inside, QRgb frameColour);
