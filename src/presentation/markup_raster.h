// Draws a mark-up display list onto a picture: glyphs with transparent
// backgrounds in the stand-in fonts, lines, arcs, ellipse halves and brace
// points, all in one colour.
#pragma once
#include "markup/display_list.h"

#include <QColor>
#include <QImage>

class FontCatalogue;

// top: the image holds the rows from there down of a taller picture the
// list was laid out for (a band of it, drawn one after another).
void paintDisplayList(QImage& image, const markup::DisplayList& list, const QColor& colour,
                      const FontCatalogue& fonts, int top = 0);
