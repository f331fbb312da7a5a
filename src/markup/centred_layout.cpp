/*
 * Measures how far the glyphs and strokes of a laid-out text reach across its box and moves the
 * text sideways by a given distance; measuring changes nothing.
 */
#include "markup/centred_layout.h"

#include <algorithm>
#include <limits>

namespace markup {

int centringShift(const DisplayList& list, int width)
{
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
    const auto span = [&](int from, int to) {
        left = std::min(left, std::min(from, to));
        right = std::max(right, std::max(from, to));
    };
    for (const Glyph& g : list.glyphs) span(g.x, g.x + g.cell);
    for (const Line& l : list.lines) span(l.x1, l.x2);
    for (const Arc& a : list.arcs) span(a.left, a.right);
    for (const HalfEllipse& h : list.halves) span(h.left, h.right);
    for (const Dot& d : list.dots) span(d.x, d.x + d.size);
    // No glyph or stroke was seen, so the start values still stand crossed.
    if (left > right) return 0;
    // For width 200 and a text from 10 to 90 the shift is 50, leaving 60 on both sides.
    return std::max(0, (width - right - left) / 2);
}

void shiftAcross(DisplayList& list, int dx)
{
    if (dx == 0) return;
    for (Glyph& g : list.glyphs) g.x += dx;
    for (Line& l : list.lines) {
        l.x1 += dx;
        l.x2 += dx;
    }
    for (Arc& a : list.arcs) {
        a.left += dx;
        a.right += dx;
        // The ray ends move with the box, or the arc would start and stop elsewhere on its
        // ellipse.
        a.startX += dx;
        a.endX += dx;
    }
    for (HalfEllipse& h : list.halves) {
        h.left += dx;
        h.right += dx;
    }
    for (Dot& d : list.dots) d.x += dx;
    for (FillInAnchor& a : list.anchors) a.x += dx;
}

} // namespace markup
