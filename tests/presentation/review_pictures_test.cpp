// The pictures of a reviewed run: the pupil's name banner and the result
// name stamped on the flower diagram.
#include "main_screen_fixture.h"

#include "core/cp1251.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/flower_diagram.h"
#include "presentation/pupil_banner.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Lengths come in three ranges: up to 14 characters, 15 to 17, and 18 upwards. The cases sit on
// both sides of the two boundaries.
TEST(PupilBanner, TheNamesLengthChoosesItsSizeAndTop)
{
    struct Case {
        int length, size, topUnits;
    };
    const Case cases[] = {{1, 20, 0}, {14, 20, 0}, {15, 16, 3}, {16, 16, 3}, {17, 16, 3}, {18, 14, 5}, {40, 14, 5}};
    for (double sy : {1.0, 1.28, 1.8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(sy));
            const BannerText t = bannerText(c.length, sy);
            EXPECT_EQ(t.size, c.size);
            // The tripling stands outside R, so 5 units at 1.28 expects 3 * R(6.4) and not
            // R(19.2).
            EXPECT_EQ(t.top, 3 * R(c.topUnits * sy));
        }
    }
}

// A strip with a pattern the mean would blur if it were not exact.
QImage patternedStrip(QSize size)
{
    // The multipliers make neighbouring pixels differ strongly. * binds tighter than &, so red at
    // x = 7 is 259 & 255 = 3.
    QImage strip(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) strip.setPixel(x, y, qRgb(x * 37 & 255, y * 91 & 255, (x ^ y) * 13 & 255));
    return strip;
}

TEST(PupilBanner, WithoutANameTheStripComesBackUnchanged)
{
    const QImage strip = patternedStrip(QSize(314, 38));
    // A null QString stands for the missing name. The comparison allows no differing pixel, so any
    // drift in enlarging and reducing the strip would fail here.
    const QImage banner = BuildPupilBanner(strip, QString(), testFonts(), 1.28, 1.28);
    ASSERT_EQ(banner.size(), strip.size());
    EXPECT_EQ(differingPixels(banner, strip, banner.rect()), 0);
}

TEST(PupilBanner, TheNameIsDarkGreyOverALavenderCopyAndCentred)
{
    QImage strip(QSize(314, 38), QImage::Format_RGB32);
    strip.fill(qRgb(255, 255, 255));
    const QImage banner = BuildPupilBanner(strip, QString::fromUtf8("Іваненко Петро"), testFonts(), 1.28, 1.28);
    ASSERT_EQ(banner.size(), strip.size());
    // The start values are the opposite extremes: the first changed pixel sets both left and
    // right, and darkest begins at the sum for white, 765.
    int darkest = 255 * 3, left = banner.width(), right = -1;
    bool lavender = false;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QColor c = banner.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < darkest) darkest = c.red() + c.green() + c.blue();
            if (c.rgb() != strip.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            // Grey text blended with white keeps its three channels equal, so full blue with
            // lower, equal red and green can come from the lavender copy but not from the name's
            // strokes.
            if (c.blue() == 255 && c.red() < 250 && c.red() == c.green()) lavender = true;
        }
    // The name's full strokes are (80, 80, 80) once reduced.
    EXPECT_NEAR(darkest, 3 * 80, 12);
    EXPECT_TRUE(lavender);
    // The name and its shadow stand in the middle.
    EXPECT_NEAR((left + right) / 2, banner.width() / 2, 3);
}

class Stamps : public ::testing::Test {
protected:
    // The order matters: the look is set before the flower is drawn, and the tests stamp
    // afterwards and read the result back from flowerLayer().
    void useLook(const LookChoice& choice)
    {
        look = defaultLookAt(1024, 768, choice);
        diagram.setLook(look);
        diagram.DrawFlower(8, 8, false);
    }
    MainScreenLook look;
    FlowerDiagram diagram{testFonts()};
};

TEST(StampLine, StraightForARunInOrderAndZigZagForAShuffledOne)
{
    const QPoint at(48, 45);
    const QSize cell(200, 60);
    // The cell's lower edge, 105; the line's heights are measured from it.
    const int b = 45 + 60;
    const QPolygon straight = stampLine(at, cell, false);
    ASSERT_EQ(straight.size(), 2);
    // Integer division gives an inset of 200 / 16 = 12, so the line runs from x = 60 to x = 236.
    EXPECT_EQ(straight[0], QPoint(48 + 200 / 16, b - 2));
    EXPECT_EQ(straight[1], QPoint(48 + 200 - 200 / 16, b - 2));

    const QPolygon zigzag = stampLine(at, cell, true);
    ASSERT_GE(zigzag.size(), 3);
    // The zig-zag starts a twentieth of the cell's width in, 200 / 20 = 10. Even corners lie 4
    // above the lower edge and odd ones 4 below.
    EXPECT_EQ(zigzag[0], QPoint(48 + 10, b - 4));
    for (int k = 1; k < zigzag.size(); ++k) {
        EXPECT_EQ(zigzag[k].x() - zigzag[k - 1].x(), 10);
        EXPECT_EQ(zigzag[k].y(), k % 2 ? b + 4 : b - 4);
    }
    // The two bounds pin the last corner from both sides. Steps of 10 from 58 must end at 238,
    // which makes 19 corners.
    EXPECT_LE(zigzag.back().x(), 48 + 200 - 10);
    EXPECT_GT(zigzag.back().x() + 10, 48 + 200 - 10);
}

TEST_F(Stamps, TheResultNameStandsAtTheUpperLeftWithItsLine)
{
    useLook(LookChoice{});
    diagram.StampResultName("a123", false);
    const QImage& layer = diagram.flowerLayer();
    // The layer is three times the window's size, so positions and font sizes carry a factor of 3.
    const QPoint at(3 * R(16 * look.layout.sx), 3 * R(15 * look.layout.s));
    const QSize cell = textCell(testFonts().font("Courier New", 3 * R(18 * look.layout.s)), "a123");
    const QRect box(at, cell);
    // This counts exact colour matches, so blended edge pixels do not add to the 50.
    EXPECT_GT(pixelsOf(layer, rgb(64, 64, 64), box), 50);
    const int b = at.y() + cell.height();
    EXPECT_EQ(rgbAt(layer, at.x() + cell.width() / 2, b - 2), rgb(64, 32, 32));
    // Under a colour theme there is no cream copy.
    EXPECT_EQ(pixelsOf(layer, rgb(255, 255, 200), box.adjusted(-3, -3, 0, 6)), 0);
    // The stamp shows in the window once composed.
    diagram.ComposeDiagram();
    const QImage window = diagram.picture();
    // Dividing by 3 takes the layer point to its window pixel. The reduced line may mix with its
    // surroundings, hence a grey limit instead of an exact colour.
    EXPECT_LT(qGray(window.pixel((at.x() + cell.width() / 2) / 3, (b - 2) / 3)), 150);
}

TEST_F(Stamps, WithoutAColourThemeTheNameAndLineHaveACreamCopy)
{
    LookChoice choice;
    choice.theme = cpText("Прозорий");
    useLook(choice);
    diagram.StampResultName("a123", true);
    const QImage& layer = diagram.flowerLayer();
    const QPoint at(3 * R(16 * look.layout.sx), 3 * R(15 * look.layout.s));
    const QSize cell = textCell(testFonts().font("Courier New", 3 * R(18 * look.layout.s)), "a123");
    // The box is moved 3 layer pixels up and left to take in the cream copy, which sticks out on
    // that side of the name.
    EXPECT_GT(pixelsOf(layer, rgb(255, 255, 200), QRect(at - QPoint(3, 3), cell)), 50);
    const int b = at.y() + cell.height();
    // The zig-zag's first corner, with its copy a pixel up and to the left.
    const QPoint corner(at.x() + cell.width() / 20, b - 4);
    // The two samples lie on opposite sides of the corner: the dark line below right, the copy
    // above left.
    EXPECT_EQ(rgbAt(layer, corner.x() + 1, corner.y() + 1), rgb(64, 32, 32));
    EXPECT_EQ(rgbAt(layer, corner.x() - 2, corner.y() - 2), rgb(255, 255, 200));
}

TEST_F(Stamps, ACandidateNameIsBoldDarkRedBelow)
{
    useLook(LookChoice{});
    diagram.StampCandidateName("a124");
    // A candidate starts 40 units down against 15 for the result name, so both names can stand on
    // the diagram.
    const QPoint at(3 * R(15 * look.layout.sx), 3 * R(40 * look.layout.s));
    const QSize cell = textCell(testFonts().font("Courier New", 3 * R(18 * look.layout.s), true), "a124");
    EXPECT_GT(pixelsOf(diagram.flowerLayer(), rgb(100, 0, 0), QRect(at, cell)), 50);
}

} // namespace
