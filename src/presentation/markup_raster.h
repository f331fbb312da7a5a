// Draws a mark-up display list onto a picture: glyphs with transparent
// backgrounds in the stand-in fonts, lines, arcs, ellipse halves and brace
// points, all in one colour.
#pragma once
#include "markup/display_list.h"

#include <QColor>
#include <QImage>

class FontCatalogue;

void paintDisplayList(QImage& image, const markup::DisplayList& list, const QColor& colour,
                      const FontCatalogue& fonts);
