#include "main_screen_fixture.h"

#include "presentation/title_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(NameArch, MiddleLetterStandsAtTheTopCentre)
{
    for (const auto& [w, h] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}}) {
        SCOPED_TRACE(w);
        const ScreenLayout l = layoutFor(w, h, {true, false});
        const MainScreenRects r = mainScreenRects(l);
        const QSize window(r.title.width, r.title.height);
        // Index and character add up to 21, so index 10 holds character 11 and index 21 holds
        // character 0.
        const ArchLetter middle = archLetter(10, window, l.sx, l.sy);
        EXPECT_EQ(middle.character, 11);
        // Its top lies on the upper edge to within the rounding of the scaled
        // lengths: less than one pixel of the window.
        EXPECT_EQ(middle.topLeft.x(), 3 * window.width() / 2);
        EXPECT_GE(middle.topLeft.y(), 0);
        EXPECT_LT(middle.topLeft.y(), 3);
        EXPECT_LE(std::abs(middle.tenths), 120);
        // The name runs from the left end (its first character, i = 21) to the right end.
        EXPECT_LT(archLetter(21, window, l.sx, l.sy).topLeft.x(), archLetter(0, window, l.sx, l.sy).topLeft.x());
        EXPECT_EQ(archLetter(21, window, l.sx, l.sy).character, 0);
        EXPECT_GT(archLetter(21, window, l.sx, l.sy).tenths, 0); // turned counter-clockwise on the left
        EXPECT_LT(archLetter(0, window, l.sx, l.sy).tenths, 0);
    }
    EXPECT_EQ(systemName().size(), kNameLetters);
}

// Without "Пропорційно" a wide screen stretches the title window sideways;
// the letters keep the spacing they have in the window of the design's
// proportions at the same scale, and the arch stays in the window's middle.
TEST(NameArch, AWideWindowKeepsTheLettersAsEvenlyPlacedAsTheDesign)
{
    const ScreenLayout wide = layoutFor(1920, 1080, {true, false});
    const ScreenLayout even = layoutFor(1920, 1080, {true, true});
    ASSERT_GT(wide.sx, wide.sy);
    ASSERT_DOUBLE_EQ(even.s, wide.s);
    const MainScreenRects w = mainScreenRects(wide), e = mainScreenRects(even);
    const QSize wideWindow(w.title.width, w.title.height), evenWindow(e.title.width, e.title.height);
    for (int i = 0; i + 1 < kNameLetters; ++i) {
        const QPoint a = archLetter(i + 1, wideWindow, wide.sx, wide.sy).topLeft - archLetter(i, wideWindow, wide.sx, wide.sy).topLeft;
        const QPoint b = archLetter(i + 1, evenWindow, even.sx, even.sy).topLeft - archLetter(i, evenWindow, even.sx, even.sy).topLeft;
        EXPECT_LE(std::abs(a.x() - b.x()), 2) << i;
        EXPECT_LE(std::abs(a.y() - b.y()), 2) << i;
    }
    const int left = archLetter(21, wideWindow, wide.sx, wide.sy).topLeft.x();
    const int right = archLetter(0, wideWindow, wide.sx, wide.sy).topLeft.x();
    EXPECT_NEAR((left + right) / 2.0, 3 * wideWindow.width() / 2.0, 3 * 20 * wide.s) << "in the middle";
}

class Title : public ::testing::Test {
protected:
    // Must stay declared before titles: members are initialised in this order, and titles is built
    // from parts of look.
    MainScreenLook look = defaultLookAt(1024, 768);
    TitlePictures titles{look.pieces.title, testPictures(), testFonts(), look.layout, look.archColour};
};

TEST_F(Title, ArchIsDrawnWhereItsMiddleLetterStands)
{
    const QImage withArch = titles.BuildTitlePicture(5), without = titles.BuildTitlePicture(4);
    const int w = look.rects.title.width, size = look.layout.size(18) * 4 / 3;
    const QRect middle(w / 2, 0, size, size);
    // Variant 4 leaves this area as it is in the bare title, so whatever differs in variant 5
    // comes from the arch.
    EXPECT_EQ(differingPixels(without, look.pieces.title, middle), 0);
    EXPECT_GT(differingPixels(withArch, without, middle), 5);
    // The arch's colour reaches the letter's pixels: (255, 255, 160) under "Гарбуз".
    int archPixels = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb c = withArch.pixel(x, y);
            // The limits sit around (255, 255, 160) with some room, so pixels slightly blended
            // with the background still count.
            archPixels += qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) < 190;
        }
    EXPECT_GT(archPixels, 0);
}

TEST_F(Title, NameIsSpeltFromItsFirstLetter)
{
    const QImage base = titles.BuildTitlePicture(4);
    EXPECT_EQ(differingPixels(titles.spelt(base, 0), base, base.rect()), 0);
    const QImage three = titles.spelt(base, 3);
    const QSize window(look.rects.title.width, look.rects.title.height);
    const auto letterBox = [&](int i) {
        const ArchLetter l = archLetter(i, window, look.layout.sx, look.layout.sy);
        const int size = look.layout.size(18);
        // Dividing by 3 brings the letter back to window pixels. The box reaches one letter size
        // to every side of the corner, so it meets the letter whichever way it is turned.
        return QRect(l.topLeft / 3 - QPoint(size, size), QSize(2 * size, 2 * size));
    };
    EXPECT_GT(differingPixels(three, base, letterBox(21)), 0); // "С" on the left end
    EXPECT_EQ(differingPixels(three, base, letterBox(0)), 0);  // "в" on the right end still missing
}

TEST_F(Title, ChangeFramesLeadFromVariantOneToFour)
{
    const auto frames = titles.changeFrames();
    ASSERT_EQ(frames.size(), 9u);
    const QImage first = titles.BuildTitlePicture(1), last = titles.BuildTitlePicture(4);
    // Progress is measured by pixels still differing from the final picture: the middle frame must
    // be nearer to it than the first, and frame 8 must equal it.
    EXPECT_GT(differingPixels(frames[0], last, last.rect()), differingPixels(frames[4], last, last.rect()));
    EXPECT_EQ(differingPixels(frames[8], last, last.rect()), 0);
    EXPECT_GT(differingPixels(first, frames[0], first.rect()), 0);
}

} // namespace
