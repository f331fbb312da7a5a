#include "presentation/mode_icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const QPoint kCentre(120, 405); // the icon's place on the flower layer at design size

double distance(QPoint a, QPoint b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

TEST(ModeIcons, EachModeHasItsPolygon)
{
    const struct {
        TWorkMode mode;
        int points;
        bool stem;
        int disc;
    } cases[] = {{TWorkMode::Hint, 16, true, 0},
                 {TWorkMode::Training, 32, false, 0},
                 {TWorkMode::ControlWork, 10, false, 0},
                 {TWorkMode::Credit, 7, false, 0},
                 {TWorkMode::Monitoring, 18, false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const IconShape shape = modeIconShape(c.mode, kCentre, 1.0, iconStartAngle(c.mode), 0, true);
        EXPECT_EQ(shape.polygon.size(), c.points);
        EXPECT_EQ(shape.stem.has_value(), c.stem);
        EXPECT_EQ(shape.discRadius, c.disc);
    }
}

TEST(ModeIcons, AngleZeroPointsDownAndAnglesGrowCounterClockwise)
{
    // The star's first point lies at angle 2 pi (straight down) on the
    // inner radius, its sixth at pi (straight up) on the outer one: 2 c.
    const IconShape star = modeIconShape(TWorkMode::ControlWork, kCentre, 1.0, 2 * kPi, 0, true);
    const int c = 27; // 3 round(9 s)
    EXPECT_EQ(star.polygon[0], kCentre + QPoint(0, 2 * (c / 2)));
    EXPECT_EQ(star.polygon[5], kCentre - QPoint(0, 2 * c));
    // A quarter turn on: the third point (angle 2 pi + 2 pi / 5) lies to the
    // right of the centre, as a counter-clockwise turn from straight down does.
    EXPECT_GT(star.polygon[2].x(), kCentre.x());
    // The crown starts at 1.8 pi: its first point lies down and to the left.
    const IconShape crown = modeIconShape(TWorkMode::Credit, kCentre, 1.0, iconStartAngle(TWorkMode::Credit), 0, true);
    EXPECT_LT(crown.polygon[0].x(), kCentre.x());
    EXPECT_GT(crown.polygon[0].y(), kCentre.y());
}

TEST(ModeIcons, FreeHintsBiteTheApple)
{
    const auto radius = [](int hints, int point) {
        const IconShape apple = modeIconShape(TWorkMode::Hint, kCentre, 1.0, 2 * kPi, hints, true);
        return distance(apple.polygon[point - 1], kCentre);
    };
    // Points 4 and 5 go in after the first hint, 13 and 14 after the second.
    EXPECT_NEAR(radius(0, 4) - radius(1, 4), 18, 1.5); // 2 x 9 s on the flower layer
    EXPECT_NEAR(radius(1, 13), radius(0, 13), 0.5);
    EXPECT_NEAR(radius(0, 13) - radius(2, 13), 18, 1.5);
    EXPECT_NEAR(radius(2, 4), radius(1, 4), 0.5);
}

TEST(ModeIcons, BlinkColours)
{
    EXPECT_EQ(iconBlinkColour(TWorkMode::Hint), QColor(255, 255, 0));
    EXPECT_EQ(iconBlinkColour(TWorkMode::Training), QColor(0, 255, 255));
    EXPECT_EQ(iconBlinkColour(TWorkMode::ControlWork), QColor(255, 64, 0));
    EXPECT_EQ(iconBlinkColour(TWorkMode::Monitoring), QColor(255, 255, 0));
}

} // namespace
