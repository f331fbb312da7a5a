/*
 * Checks the pixels FillThemeTexture writes for the plain gradient and for patterns 1, 2 and 7.
 * The tests get their pictures from filled(), which passes in an image whose pixels Qt leaves
 * uninitialised, so the fill itself has to set whatever is read here. Expected values follow from
 * integer arithmetic on column, row and size, while random channels are checked by range and by
 * comparing seeds.
 */
#include "main_screen_fixture.h"

#include "presentation/theme_texture.h"

#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, QRgb a, QRgb b, int pattern, bool patterned, std::uint32_t seed = 1)
{
    QImage image(w, h, QImage::Format_RGB32);
    FillThemeTexture(image, a, b, pattern, patterned, seed);
    return image;
}

TEST(ThemeTexture, PlainGradientRunsFromTheTopColourToTheBottomOne)
{
    // The "Градієнт" background of "Сланець" runs from (128, 255, 255) to white.
    const QImage g = filled(5, 100, rgb(128, 255, 255), rgb(255, 255, 255), 4, false);
    EXPECT_EQ(rgbAt(g, 2, 0), rgb(128, 255, 255));
    EXPECT_EQ(rgbAt(g, 2, 50), rgb(128 + 63, 255, 255)); // 128 - 50 * (128 - 255) div 100
    // The step is divided by the height, so the last row stops just short of the bottom colour: 99
    // * 127 / 100 = 125, red 253 and not 255.
    EXPECT_EQ(rgbAt(g, 0, 99), rgb(128 + 125, 255, 255));
}

TEST(ThemeTexture, PatternTwoKeepsTheGradientInRedAndGreenAndNoiseInBlue)
{
    const QImage t = filled(40, 60, rgb(255, 128, 0), rgb(255, 255, 128), 2, true);
    for (int r = 0; r < 60; r += 7)
        for (int i = 0; i < 40; i += 5) {
            const QRgb c = t.pixel(i, r);
            EXPECT_EQ(qRed(c), 255);
            EXPECT_EQ(qGreen(c), 128 + (r * 127) / 60);
            EXPECT_LT(qBlue(c), 60);
        }
    EXPECT_EQ(differingPixels(t, filled(40, 60, rgb(255, 128, 0), rgb(255, 255, 128), 2, true), t.rect()), 0);
    EXPECT_GT(differingPixels(t, filled(40, 60, rgb(255, 128, 0), rgb(255, 255, 128), 2, true, 9), t.rect()), 0);
}

TEST(ThemeTexture, PatternSevenHasAWhiteMiddleColumnAndNoDarkColumnInItsMiddleHalf)
{
    const int w = 200, h = 8;
    const QImage t = filled(w, h, 0, 0, 7, true);
    EXPECT_EQ(qGreen(t.pixel(w / 2, 3)), 255);
    for (int i = w / 4 + 1; i < w - w / 4; ++i) EXPECT_GE(qGreen(t.pixel(i, 3)), 4) << i;
    EXPECT_EQ(qRed(t.pixel(17, 0)), 255);
    EXPECT_EQ(qBlue(t.pixel(17, 0)), 255);
}

TEST(ThemeTexture, ChannelsWrapModuloTwoHundredFiftySix)
{
    // Pattern 1's red is a double triangle 0 -> 128 -> 0 -> 128 -> 0 across the width.
    const QImage t = filled(512, 2, 0, 0, 1, true);
    // A quarter of 512 columns is 128, so red moves one level per column: 448 is 64 past the peak
    // at 384, and 128 - 64 = 64.
    EXPECT_EQ(qRed(t.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(t.pixel(128, 0)), 128);
    EXPECT_EQ(qRed(t.pixel(256, 0)), 0);
    EXPECT_EQ(qRed(t.pixel(384, 0)), 128);
    EXPECT_EQ(qRed(t.pixel(448, 0)), 64);
}

} // namespace
