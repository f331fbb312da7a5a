/*
 * Checks the finished main screen look by its sizes, its names and sampled pixels. Most tests
 * build a look with defaultLookAt, at the 800 by 600 design size or at 1024 by 768, and then count
 * pixels of the frame colour or read single points. One test asks for unknown names to see the
 * fallbacks, and the last passes a look on to slotBackgroundsOf.
 */
#include "main_screen_fixture.h"

#include "presentation/colour_theme.h"

#include <gtest/gtest.h>

namespace {

QRect qRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

TEST(MainScreenLook, PiecesAreCutBeforeTheRingsAreLaidOver)
{
    const MainScreenLook look = defaultLookAt(1024, 768);
    EXPECT_EQ(look.screenBackground.size(), QSize(1024, 768));
    for (const PixelRect& r : {look.rects.clock, look.rects.diagram}) {
        // Four pixels come off each side, so lines along the rectangle's own edge are not taken
        // for the ring.
        const QRect ring = qRect(r).adjusted(4, 4, -4, -4);
        EXPECT_GT(pixelsOf(look.screenBackground, kFrameColour, ring), 0);
    }
    // The same places in the cut pieces hold no frame colour at all, which shows that they were
    // cut out first.
    EXPECT_EQ(pixelsOf(look.pieces.clock, kFrameColour, look.pieces.clock.rect()), 0);
    EXPECT_EQ(pixelsOf(look.pieces.diagram, kFrameColour, look.pieces.diagram.rect()), 0);
    EXPECT_EQ(look.pieces.ok.size(), QSize(100, 78));
    EXPECT_EQ(look.pieces.skip.size(), QSize(64, 27));
    EXPECT_EQ(look.iconAreaPiece.size(), QSize(look.layout.x(45), look.layout.y(45)));
    EXPECT_EQ(look.diagramFace.size(), QSize(3 * look.rects.diagram.width, 3 * look.rects.diagram.height));
}

TEST(MainScreenLook, QuestionFrameIsPartOfTheQuestionPiece)
{
    const MainScreenLook look = defaultLookAt(1024, 768);
    const QImage& q = look.pieces.question;
    // The frame runs one pixel inside the window, along its left side.
    int framed = 0;
    // Only the middle half of the height is read, away from the corners. For a height of 400 these
    // are rows 100 to 299, and more than 133 of the 200 must have the frame colour.
    for (int y = q.height() / 4; y < 3 * q.height() / 4; ++y) framed += rgbAt(q, 1, y) == kFrameColour;
    EXPECT_GT(framed, q.height() / 3);
}

TEST(MainScreenLook, BandAndSideLinesOnlyAtDesignSize)
{
    const MainScreenLook design = defaultLookAt(800, 600);
    EXPECT_EQ(rgbAt(design.screenBackground, 400, 595), kFrameColour);
    EXPECT_NE(rgbAt(design.screenBackground, 400, 585), kFrameColour);
    EXPECT_EQ(rgbAt(design.screenBackground, 0, 300), kFrameColour);
    EXPECT_EQ(rgbAt(design.screenBackground, 799, 300), kFrameColour);
    const MainScreenLook scaled = defaultLookAt(1024, 768);
    // Row 762 matches row 595 of the design size, as 595 * 768 / 600 is 761.6.
    EXPECT_NE(rgbAt(scaled.screenBackground, 512, 762), kFrameColour);
    EXPECT_NE(rgbAt(scaled.screenBackground, 0, 300), kFrameColour);
}

TEST(MainScreenLook, MenuStripShowsTheTextureAboveItsWavyLine)
{
    const MainScreenLook look = defaultLookAt(1024, 768);
    const QImage& strip = look.menuStrip;
    EXPECT_EQ(strip.size(), QSize(1024, look.layout.y(24)));
    // The plain texture of "Гарбуз" starts at (200, 200, 128) in the top row.
    const QRgb top = strip.pixel(300, 0);
    EXPECT_NEAR(qRed(top), 200, 2);
    EXPECT_NEAR(qBlue(top), 128, 2);
    int line = 0;
    // The height of the line varies along the strip, so one hit anywhere in the lowest eight rows
    // is enough.
    for (int y = strip.height() - 8; y < strip.height(); ++y) line += rgbAt(strip, 300, y) == kFrameColour;
    EXPECT_GT(line, 0);
}

TEST(MainScreenLook, UnknownThemeAndBackgroundsFallBack)
{
    LookChoice choice;
    choice.theme = cpText("Вишня");
    choice.programBackground = cpText("нема такого");
    choice.questionBackground = cpText("Прозорий");
    choice.answerBackground = cpText("нема такого");
    const MainScreenLook look = defaultLookAt(1024, 768, choice);
    EXPECT_FALSE(look.colourTheme());
    EXPECT_TRUE(look.diagramFace.isNull());
    EXPECT_EQ(look.programBackgroundName, cpText("Градієнт"));
    EXPECT_EQ(look.answerBackgroundName, cpText("Прозорий"));
    EXPECT_FALSE(look.answersBackground.has_value());
    EXPECT_EQ(look.box, rgb(200, 192, 176));
    // The gradient of "Прозорий" runs from (220, 220, 128) down to (200, 255, 160).
    EXPECT_EQ(rgbAt(look.screenBackground, 300, 40), rgbAt(look.screenBackground, 700, 40));
    // Green climbs from 220 to 255. An even run over 768 rows gives about 252 at row 700, within
    // the tolerance of 5.
    EXPECT_NEAR(qGreen(look.screenBackground.pixel(300, 700)), 255, 5);
    // A transparent question background is the question piece itself.
    EXPECT_EQ(differingPixels(look.questionBackground, look.pieces.question, look.pieces.question.rect()), 0);
}

TEST(MainScreenLook, SlotBackgroundsFollowTheLook)
{
    const MainScreenLook look = defaultLookAt(1024, 768);
    const SlotBackgrounds b = slotBackgroundsOf(look);
    EXPECT_EQ(b.mainBackground.size(), QSize(1024, 768));
    EXPECT_EQ(b.questionBackground.size(), QSize(look.rects.question.width, look.rects.question.height));
    // Has to stop the test when empty, since the size is read through the optional next.
    ASSERT_TRUE(b.answerBackground.has_value());
    EXPECT_EQ(b.answerBackground->size(), QSize(look.rects.taskArea.width, look.layout.y(500)));
    EXPECT_EQ(b.titleHighlight, QColor(255, 255, 128));
    EXPECT_EQ(look.answerPictureWidth, 85);
}

} // namespace
