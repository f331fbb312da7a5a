/*
 * Checks the rectangle fitPicture gives for a picture of p by q in a box of w by h against a table
 * of expected left, top, width and height.
 */
#include "presentation/screen_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(FitPicture, KeepsTheCentreAndTheBoxsSides)
{
    struct Case {
        const char* what;
        int p, q, w, h;
        PixelRect fitted;
    };
    // Second row: full height gives a width of 340 * 300 / 500 = 204, 104 too wide, so both sides
    // lose 104, and the top is (340 - 236) / 2 = 52.
    const Case cases[] = {
        {"portrait, narrower than the box: full height, centred across", 300, 500, 265, 340, {30, 0, 204, 340}},
        {"portrait that would stick out: shrunk by the overhang", 300, 500, 100, 340, {0, 52, 100, 236}},
        {"very wide landscape: full width, centred down", 2000, 100, 265, 220, {0, 103, 265, 13}},
        {"landscape that would stick out", 400, 390, 265, 220, {19, 0, 227, 220}},
        {"a square counts as landscape", 100, 100, 200, 100, {50, 0, 100, 100}},
        {"no picture", 0, 10, 265, 220, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitPicture(c.p, c.q, c.w, c.h), c.fitted);
    }
}

} // namespace
