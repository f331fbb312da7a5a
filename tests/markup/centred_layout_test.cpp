#include "core/cp1251.h"
#include "markup/centred_layout.h"
#include "markup/layout_markup.h"

#include <gtest/gtest.h>

namespace {

using namespace markup;

DisplayList laidOut(const char* text, int width, int height)
{
    const Text bytes = cpText(text); // the request only views it
    LayoutRequest r;
    r.text = bytes;
    r.width = width;
    r.height = height;
    r.maximumSize = 64;
    r.draw = true;
    return LayoutMarkup(r);
}

// A short text in a wide box moves right until it has as much room on its
// right as on its left; a fraction's bar, its arrow and the fill-in anchors
// move with its glyphs; a text that fills its box stays.
TEST(CentredLayout, AShortTextStandsInTheMiddleOfAWideBox)
{
    DisplayList list = laidOut("2 + {1\\2} = ‹", 900, 300);
    ASSERT_FALSE(list.glyphs.empty());
    ASSERT_FALSE(list.lines.empty());
    ASSERT_EQ(list.anchors.size(), 1u);
    const DisplayList before = list;
    const int dx = centringShift(list, 900);
    ASSERT_GT(dx, 0);
    shiftAcross(list, dx);
    int left = 900, right = 0;
    for (const Glyph& g : list.glyphs) {
        left = std::min(left, g.x);
        right = std::max(right, g.x + g.cell);
    }
    EXPECT_LE(std::abs(left - (900 - right)), 1);
    EXPECT_EQ(list.lines[0].x1, before.lines[0].x1 + dx);
    EXPECT_EQ(list.anchors[0].x, before.anchors[0].x + dx);
    EXPECT_EQ(list.glyphs[0].y, before.glyphs[0].y);

    const DisplayList full = laidOut("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 600, 300);
    EXPECT_LE(centringShift(full, 600), full.cell);
}

} // namespace
