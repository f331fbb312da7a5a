#include "markup/display_list.h"

#include <algorithm>

namespace markup {

namespace {

Box spanned(int x1, int y1, int x2, int y2, int margin)
{
    return {std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin + 1,
            std::max(y1, y2) + margin + 1};
}

} // namespace

Box boxOf(const Glyph& g)
{
    // A point is 4/3 pixel; the character box of either typeface is at most
    // 1.5 em high, and an italic glyph leans up to a quarter em beyond its
    // advance on both sides.
    const int em = (g.size * 4 + 2) / 3;
    const int width = std::max(g.cell, em);
    return {g.x - em / 4 - 1, g.y - 1, g.x + width + em / 4 + 1, g.y + em * 3 / 2 + 1};
}

Box boxOf(const Line& l) { return spanned(l.x1, l.y1, l.x2, l.y2, l.pen); }

Box boxOf(const Arc& a) { return spanned(a.left, a.top, a.right, a.bottom, a.pen); }

Box boxOf(const HalfEllipse& h) { return spanned(h.left, h.top, h.right, h.bottom, h.pen); }

Box boxOf(const Dot& d) { return {d.x, d.y, d.x + d.size, d.y + d.size}; }

} // namespace markup
