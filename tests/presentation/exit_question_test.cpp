/*
 * Checks the exit question in two parts: which answer a mouse position belongs to, and how the
 * pictures for the question are put together. The zones are tested pixel by pixel at their edges
 * on a scaled screen. The pictures are built from two plainly coloured screens, so that each
 * thumbnail and each caption can be told from the rest.
 */
#include "main_screen_fixture.h"

#include "presentation/exit_question.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitQuestion, ZonesHaveStrictBounds)
{
    // The scale of a 1024-pixel-wide screen against 800.
    const double s = 1.28;
    const struct {
        int x, y;
        ExitZone zone;
    } cases[] = {{237, 50, ExitZone::None},  // x = round(185 s)
                 {238, 50, ExitZone::Yes},  {325, 50, ExitZone::Yes}, {326, 50, ExitZone::None},
                 {109, 50, ExitZone::None}, {110, 50, ExitZone::No},  {197, 50, ExitZone::No}, {198, 50, ExitZone::None},
                 {150, 26, ExitZone::None}, {150, 27, ExitZone::No},  {150, 95, ExitZone::No},
                 {150, 96, ExitZone::None}, {215, 50, ExitZone::None}};
    // The cases come in pairs on both sides of an edge: 237 is still outside and 238 inside. x =
    // 215 lies in the gap between the two answers.
    for (const auto& c : cases) EXPECT_EQ(exitZoneAt(QPoint(c.x, c.y), s, s), c.zone) << c.x << "," << c.y;
}

TEST(ExitQuestion, ThumbnailsInTheArtsScreensAndCaptionsOverThem)
{
    const MainScreenLook look = defaultLookAt(1024, 768);
    QImage window(1024, 768, QImage::Format_RGB32), desktop(1024, 768, QImage::Format_RGB32);
    // Two colours far apart show at a glance if the thumbnails were swapped.
    window.fill(rgb(250, 20, 20));
    desktop.fill(rgb(20, 250, 20));
    const ExitQuestionPictures p = buildExitQuestion(look, testPictures(), testFonts(), window, desktop);
    const ScreenLayout& l = look.layout;
    EXPECT_EQ(p.question.size(), look.pieces.title.size());
    // The window's thumbnail is on the left, on the side of No; the desktop's is on the right, on
    // the side of Yes.
    EXPECT_EQ(rgbAt(p.question, l.x(117), l.y(60)), rgb(250, 20, 20));
    EXPECT_EQ(rgbAt(p.question, l.x(223), l.y(60)), rgb(20, 250, 20));
    // Each caption may change its own area only, so both areas are checked in both pictures.
    const QRect yes(l.x(190), l.y(20), l.x(60), l.y(30)), no(l.x(90), l.y(20), l.x(60), l.y(30));
    EXPECT_GT(differingPixels(p.withYes, p.question, yes), 0);
    EXPECT_EQ(differingPixels(p.withYes, p.question, no), 0);
    EXPECT_GT(differingPixels(p.withNo, p.question, no), 0);
    EXPECT_EQ(differingPixels(p.withNo, p.question, yes), 0);
}

} // namespace
