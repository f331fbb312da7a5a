/*
 * Checks the arithmetic that places the main screen for a given screen size and window mode, and
 * the petals and icon of the flower. layoutFor turns size and options into scale factors and a
 * window rectangle, and the rectangles, backdrop and desktop checks all work on that layout. The
 * flower tests hand scale factors straight to flowerGeometry and iconHit, so they hold whatever
 * the layout does.
 */
#include "presentation/flower_geometry.h"
#include "presentation/screen_layout.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

struct ScaleCase {
    const char* what;
    int width, height;
    WindowModeOptions options;
    double sx, sy, s;
    PixelRect window;
};

TEST(ScreenLayout, ScaleFactorsAndWindowByMode)
{
    // Factors are relative to 800 x 600: 1280 x 1024 gives 1280 / 800 = 1.6 across and 1024 / 600,
    // about 1.71, down, and s is the smaller. Proportional mode uses the smaller on both axes; at
    // 1920 x 1080 this leaves (1920 - 1440) / 2 = 240 on the left, while the 64 spare rows at 1280
    // x 1024 stay below the window.
    const ScaleCase cases[] = {
        {"1024 x 768 full screen", 1024, 768, {true, false}, 1.28, 1.28, 1.28, {0, 0, 1024, 768}},
        {"1280 x 1024 full screen", 1280, 1024, {true, false}, 1.6, 1024 / 600.0, 1.6, {0, 0, 1280, 1024}},
        {"1280 x 1024 proportional", 1280, 1024, {true, true}, 1.6, 1.6, 1.6, {0, 0, 1280, 960}},
        {"1280 x 1024 windowed", 1280, 1024, {false, false}, 1, 1, 1, {240, 212, 800, 600}},
        {"800 x 600 is always full screen", 800, 600, {false, false}, 1, 1, 1, {0, 0, 800, 600}},
        {"1920 x 1080 proportional is centred", 1920, 1080, {true, true}, 1.8, 1.8, 1.8, {240, 0, 1440, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenLayout l = layoutFor(c.width, c.height, c.options);
        EXPECT_DOUBLE_EQ(l.sx, c.sx);
        EXPECT_DOUBLE_EQ(l.sy, c.sy);
        EXPECT_DOUBLE_EQ(l.s, c.s);
        EXPECT_EQ(l.window, c.window);
    }
}

TEST(ScreenLayout, OkAndSkipSnapToTheLooksOwnSize)
{
    // Plain scaling of the 76 x 59 and 40 x 20 design sizes by 1.28 would give about 97 x 76 and
    // 51 x 26, so these numbers fail if the snapping is lost.
    const MainScreenRects at1024 = mainScreenRects(layoutFor(1024, 768, {true, false}));
    EXPECT_EQ(at1024.ok.width, 100);
    EXPECT_EQ(at1024.ok.height, 78);
    EXPECT_EQ(at1024.skip.width, 64);
    EXPECT_EQ(at1024.skip.height, 27);
    // Centred under the clock, halfway between the clock and the question window.
    EXPECT_EQ(at1024.ok.left + at1024.ok.width / 2, at1024.clock.left + at1024.clock.width / 2);
    EXPECT_EQ(at1024.ok.top + at1024.ok.height / 2, (at1024.clock.bottom() + at1024.question.top) / 2);
    // The prompt's room lies between the OK button and the mode icon, as high as the icon.
    EXPECT_GT(at1024.pressHint.left, at1024.ok.right());
    EXPECT_LT(at1024.pressHint.right(), at1024.modeIcon.left);
    EXPECT_EQ(at1024.pressHint.top, at1024.modeIcon.top);
    EXPECT_EQ(at1024.pressHint.height, at1024.modeIcon.height);

    const MainScreenRects design = mainScreenRects(layoutFor(800, 600, {true, false}));
    EXPECT_EQ(design.ok.width, 76);
    EXPECT_EQ(design.ok.height, 59);
    EXPECT_EQ(design.skip, (PixelRect{474 - 20, 172, 40, 20}));
    EXPECT_EQ(design.diagram, (PixelRect{545, 194, 227, 165}));
}

TEST(ScreenLayout, Backdrop)
{
    EXPECT_FALSE(backdropFor(layoutFor(800, 600, {false, false})).shown);
    const BackdropPlacement framed = backdropFor(layoutFor(1280, 1024, {false, false}));
    EXPECT_TRUE(framed.shown);
    EXPECT_FALSE(framed.coversScreen);
    // The window itself is 800 x 600 at (240, 212), so the frame reaches out 12 pixels left and
    // right, 30 above and 6 below.
    EXPECT_EQ(framed.rect, (PixelRect{228, 182, 824, 636}));
    EXPECT_TRUE(backdropFor(layoutFor(1280, 1024, {true, true})).coversScreen);
}

// Only a backdrop that covers the screen beside a smaller main window shows
// the desktop; otherwise the program keeps no screen-sized desktop picture.
TEST(ScreenLayout, BackdropShowsTheDesktopOnlyAroundASmallerWindow)
{
    struct Case {
        int width, height;
        WindowModeOptions choice;
        bool showsDesktop;
    };
    const Case cases[] = {{800, 600, {false, false}, false},
                          {1280, 1024, {false, false}, false},
                          {1280, 1024, {true, true}, true},
                          {1920, 1080, {true, true}, true},
                          {1920, 1080, {true, false}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(backdropShowsDesktop(layoutFor(c.width, c.height, c.choice)), c.showsDesktop)
            << c.width << " x " << c.height << " " << c.choice.fullScreen << c.choice.proportional;
}

TEST(FlowerGeometry, BaseRadiusByTaskCount)
{
    const std::pair<int, int> cases[] = {{1, 45}, {9, 45}, {10, 50}, {15, 50}, {16, 55}, {31, 55}, {32, 60}, {40, 60}, {41, 65}, {60, 65}};
    for (const auto& [n, b] : cases) EXPECT_EQ(flowerBaseRadius(n), b) << n;
    // The base radius 65 is scaled and rounded before it is tripled: 65 * 1.28 = 83.2 becomes 83,
    // hence 249. Rounding after tripling would give 250.
    EXPECT_EQ(flowerGeometry(60, 1.28, 1.28, 1.28).radius, 3 * 83);
}

TEST(FlowerGeometry, OnePetalHasNoWidth)
{
    const FlowerGeometry g = flowerGeometry(1, 1, 1, 1);
    EXPECT_EQ(g.halfWidth(), 0);
    // The base radius 45 is tripled to 135 on the layer, whose centre here is (450, 264).
    EXPECT_EQ(g.anchors[1], (LayerPoint{450 - 135, 264})); // axis angle pi: to the left
    EXPECT_EQ(g.petalAt(100, 88), 0); // round(sin(pi) * R) = 0: nothing is ever hit
}

TEST(FlowerGeometry, PetalAtTakesTheHighestPetalInReach)
{
    const FlowerGeometry g = flowerGeometry(8, 1, 1, 1);
    for (int p = 1; p <= 8; ++p) {
        // Petals count from 1, and so does the index into the anchors.
        const LayerPoint a = g.anchors[static_cast<std::size_t>(p)];
        // Anchors are in layer units, three to one click pixel, hence the division by 3.
        EXPECT_EQ(g.petalAt(a.x / 3, a.y / 3), p);
    }
    // Halfway between two anchors is just out of reach of both.
    const LayerPoint a1 = g.anchors[1], a2 = g.anchors[2];
    // Dividing by 6 halves the sum for the midpoint and goes from layer units to click pixels in
    // one step.
    EXPECT_EQ(g.petalAt((a1.x + a2.x) / 6, (a1.y + a2.y) / 6), 0);
    // Where rounding lets two petals reach a click, the higher one takes it.
    EXPECT_EQ(flowerGeometry(21, 1, 1, 1).petalAt(170, 37), 18);
    EXPECT_EQ(g.petalAt(150, 88), 0); // the centre is no petal
}

TEST(FlowerGeometry, IconHitHasStrictBounds)
{
    // The rounded edges themselves miss: x hits from 27 to 76 and y from 148 to 197.
    const double sx = 1.28, sy = 1.28;
    EXPECT_FALSE(iconHit(26, 170, sx, sy)); // x = round(20 * 1.28)
    EXPECT_TRUE(iconHit(27, 170, sx, sy));
    EXPECT_TRUE(iconHit(76, 197, sx, sy));
    EXPECT_FALSE(iconHit(77, 170, sx, sy)); // x = round(60 * 1.28)
    EXPECT_FALSE(iconHit(50, 147, sx, sy)); // y = round(115 * 1.28)
    EXPECT_FALSE(iconHit(50, 198, sx, sy)); // y = round(155 * 1.28)
}

TEST(FlowerGeometry, ProgressColourStepCyclesThroughFiveGreens)
{
    int k = 0;
    std::vector<int> seen;
    // Each result is fed back as the next input, so the sixth press shows that 0 leads to 25
    // again.
    for (int press = 0; press < 6; ++press) seen.push_back(k = nextProgressColourStep(k));
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 0, 25}));
}

} // namespace
