// The contrast of a text as it was drawn: within a rectangle of a picture
// that holds the text and its ground, the ground is the mean colour of the
// rectangle's edge (where no glyph reaches) and the ink is the pixel that
// stands out most from it. Anti-aliased glyphs keep full ink in their stems.
#pragma once
#include "presentation/contrast.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// How a light or dark sign stands out at its edges: for the pixels of the
// fill colour (within the tolerance), the contrast with the pixel a few
// steps away in one diagonal direction where that is no longer fill; the
// median for each of the four directions, and the weakest of them. A sign
// with a shadow on one side only reads poorly on its other sides.
inline double edgeContrast(const QImage& picture, QRect where, const QColor& fill, int tolerance = 40, int step = 2)
{
    const auto isFill = [&](QRgb c) {
        return std::abs(qRed(c) - fill.red()) + std::abs(qGreen(c) - fill.green()) + std::abs(qBlue(c) - fill.blue()) <=
               tolerance;
    };
    where = where.intersected(picture.rect());
    double weakest = 21;
    bool any = false;
    for (const QPoint d : {QPoint(-step, -step), QPoint(step, -step), QPoint(-step, step), QPoint(step, step)}) {
        std::vector<double> ratios;
        for (int y = where.top(); y <= where.bottom(); ++y)
            for (int x = where.left(); x <= where.right(); ++x) {
                const QPoint out(x + d.x(), y + d.y());
                if (!isFill(picture.pixel(x, y)) || !picture.rect().contains(out) || isFill(picture.pixel(out))) continue;
                ratios.push_back(contrastRatio(fill, picture.pixelColor(out)));
            }
        if (ratios.empty()) continue;
        any = true;
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
        weakest = std::min(weakest, ratios[ratios.size() / 2]);
    }
    return any ? weakest : 1;
}
