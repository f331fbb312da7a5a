/*
 * Checks the clock by comparing two images it keeps: the face, rebuilt at full minutes, and the
 * picture, which is the face with the seconds hand on it. Each test sets a time with showClock()
 * and looks for pixels that differ or have a certain colour. The rules for the countdown and the
 * colour steps are also tested as plain functions, without drawing.
 */
#include "main_screen_fixture.h"

#include "presentation/clock_picture.h"
#include "presentation/colour_theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class Clock : public ::testing::Test {
protected:
    void SetUp() override
    {
        look = defaultLookAt(1024, 768);
        clock.setLook(look);
    }
    // Whether the picture differs from the face at a share of the seconds
    // hand's length in the direction of the angle (clockwise from 3 o'clock).
    bool handAt(double degrees, double share = 0.6) const
    {
        const QImage& p = clock.picture();
        const double a = degrees * kPi / 180;
        // The hand reaches 4/5 x 6/7 of half the picture. For a width of 200 that is 68.6 pixels,
        // and a share of 0.6 looks 41 pixels from the centre. Both axes are worked out apart, as
        // the picture need not be square.
        const double rx = p.width() / 2 * 4.0 / 5 * 6 / 7 * share, ry = p.height() / 2 * 4.0 / 5 * 6 / 7 * share;
        const int x = std::lround(p.width() / 2 + rx * std::cos(a)), y = std::lround(p.height() / 2 + ry * std::sin(a));
        // A 3 x 3 patch absorbs the rounding of the point.
        return differingPixels(p, clock.face(), QRect(x - 1, y - 1, 3, 3)) > 0;
    }

    MainScreenLook look;
    ClockPicture clock{testFonts()};
};

TEST_F(Clock, SecondsHandTurnsClockwiseFromTwelve)
{
    // The hand moves 6 degrees a second and points straight up at second 1: for 9 that is 8 x 6 -
    // 90 = -42.
    const struct {
        int elapsed;
        double degrees; // where (s - 1) pi / 30 - pi / 2 points
    } cases[] = {{1, -90}, {16, 0}, {31, 90}, {46, 180}, {9, -42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        clock.showClock(c.elapsed, 600, true);
        EXPECT_TRUE(handAt(c.degrees));
        // Nothing may be drawn opposite the hand or a quarter turn further, so a stray second hand
        // would be noticed.
        EXPECT_FALSE(handAt(c.degrees + 180));
        EXPECT_FALSE(handAt(c.degrees + 90));
    }
}

TEST_F(Clock, FaceIsRebuiltAtEveryFullMinute)
{
    clock.showClock(59, 600, true);
    // Keeps the old pixels for comparison, since the next showClock() may repaint the face.
    const QImage first = clock.face().copy();
    clock.showClock(60, 600, true);
    EXPECT_GT(differingPixels(first, clock.face(), first.rect()), 0); // hand and minutes left moved on
    const QImage second = clock.face().copy();
    clock.showClock(61, 600, true);
    EXPECT_EQ(differingPixels(second, clock.face(), second.rect()), 0);
}

TEST_F(Clock, CountdownFromSixtySecondsLeft)
{
    // Shown while 0 to 60 seconds are left: 539 of 600 leaves 61 and 540 leaves 60, while 601 is
    // past the end. A limit of 0 never shows it, though 0 seconds are left.
    const struct {
        int elapsed, limit;
        bool shown;
    } cases[] = {{539, 600, false}, {540, 600, true}, {600, 600, true}, {601, 600, false},
                 {0, 60, true},     {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(countdownShown(c.elapsed, c.limit), c.shown) << c.elapsed << "/" << c.limit;

    const ScreenLayout& l = look.layout;
    const QRect digits(l.x(23), l.y(41), l.size(24), l.size(16));
    const auto maroon = [&] {
        int n = 0;
        const QImage& p = clock.picture();
        for (int y = digits.top(); y <= digits.bottom(); ++y)
            for (int x = digits.left(); x <= digits.right(); ++x) {
                const QRgb c = p.pixel(x, y);
                // Counts dark red by ranges instead of one exact value, so that smoothed edges of
                // the digits count too.
                n += qRed(c) > 100 && qGreen(c) < 60 && qBlue(c) < 60;
            }
        return n;
    };
    clock.showClock(539, 600, true);
    EXPECT_EQ(maroon(), 0);
    clock.showClock(540, 600, true);
    EXPECT_GT(maroon(), 0);
    // The same second with the last argument false must take the digits away again.
    clock.showClock(540, 600, false);
    EXPECT_EQ(maroon(), 0);
}

TEST_F(Clock, ColourSteps)
{
    EXPECT_EQ(nextClockColourStep(0), 25);
    EXPECT_EQ(nextClockColourStep(225), 250);
    // Steps go up by 25 and wrap from 250 to 0.
    EXPECT_EQ(nextClockColourStep(250), 0);
    const ColourTheme& pumpkin = colourThemeNamed(cpText("Гарбуз"));
    const ColourTheme& none = colourThemeNamed(cpText("Прозорий"));
    // The second flag gives step 0 under either theme. The first flag does so only under a theme
    // other than "Прозорий"; otherwise the step is 250.
    EXPECT_EQ(clockColourStepFor(pumpkin, true, false), 0);
    EXPECT_EQ(clockColourStepFor(none, true, false), 250);
    EXPECT_EQ(clockColourStepFor(pumpkin, false, true), 0);
    EXPECT_EQ(clockColourStepFor(pumpkin, false, false), 250);
    EXPECT_EQ(clockColourStepFor(none, false, true), 0);

    EXPECT_EQ(clock.colourStep(), 250); // "Фон годинника" and "Колір годинника" off
    clock.showClock(16, 600, true);
    const QImage before = clock.picture().copy();
    clock.nextColourStep();
    EXPECT_EQ(clock.colourStep(), 0);
    EXPECT_GT(differingPixels(before, clock.picture(), before.rect()), 0);
}

} // namespace
