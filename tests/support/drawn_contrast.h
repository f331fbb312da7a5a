// The contrast of a text as it was drawn: within a rectangle of a picture
// that holds the text and its ground, the ground is the mean colour of the
// rectangle's edge (where no glyph reaches) and the ink is the pixel that
// stands out most from it. Anti-aliased glyphs keep full ink in their stems.
#pragma once
#include "presentation/contrast.h"

#include <QImage>
#include <QRect>

struct DrawnContrast {
    QColor ground, ink;
    double ratio = 1;
};

inline DrawnContrast drawnContrast(const QImage& picture, QRect where, int edge = 2)
{
    DrawnContrast d;
    where = where.intersected(picture.rect());
    if (where.isEmpty()) return d;
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            const bool onEdge = x < where.left() + edge || x > where.right() - edge || y < where.top() + edge ||
                                y > where.bottom() - edge;
            if (!onEdge) continue;
            const QRgb p = picture.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    d.ground = QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
    d.ink = d.ground;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const double ratio = contrastRatio(c, d.ground);
            if (ratio > d.ratio) {
                d.ratio = ratio;
                d.ink = c;
            }
        }
    return d;
}
