/*
 * Checks the button pictures made by laying a cut from the picture set over the background piece
 * of the same button. Each result must have the size of its piece and show that piece at the
 * corners, where the cut has its key colour. At the screen size where cut and button match, the
 * artwork must come through unchanged.
 */
#include "main_screen_fixture.h"

#include "platform/picture_library.h"
#include "presentation/button_looks.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonLooks, CutOverTheButtonsBackgroundPiece)
{
    // The OK button has the cut's own size at 1024 x 768; the other two screens cover scaled cuts.
    for (const auto& [w, h] : {std::pair{800, 600}, {1024, 768}, {1920, 1080}}) {
        SCOPED_TRACE(w);
        const MainScreenLook look = defaultLookAt(w, h);
        const ButtonLooks b = buildButtonLooks(testPictures(), look);
        for (const QImage* ok : {&b.okOn, &b.okOff, &b.okBlank}) {
            ASSERT_EQ(ok->size(), look.pieces.ok.size());
            // The corners are the cut's key colour: the piece shows through.
            EXPECT_EQ(rgbAt(*ok, 0, 0), rgbAt(look.pieces.ok, 0, 0));
            EXPECT_EQ(rgbAt(*ok, ok->width() - 1, ok->height() - 1),
                      rgbAt(look.pieces.ok, ok->width() - 1, ok->height() - 1));
        }
        for (const QImage* skip : {&b.skipActive, &b.skipUsed, &b.skipInactive}) {
            ASSERT_EQ(skip->size(), look.pieces.skip.size());
            EXPECT_EQ(rgbAt(*skip, 0, 0), rgbAt(look.pieces.skip, 0, 0));
        }
        // Compares addresses: the accessors must return the stored picture itself, not a copy.
        EXPECT_EQ(&b.ok(OkLook::Blank), &b.okBlank);
        EXPECT_EQ(&b.skip(SkipLook::Used), &b.skipUsed);
    }
}

TEST(ButtonLooks, AtItsOwnSizeTheCutIsCopiedPixelForPixel)
{
    const MainScreenLook look = defaultLookAt(1024, 768); // OK 100 x 78, as the cut
    const ButtonLooks b = buildButtonLooks(testPictures(), look);
    const QImage cut = pieceOf(testPictures(), pictures::kOkOn);
    // The middle of the 100 x 78 cut. Equal to the cut, unlike the background and unlike the off
    // look: together these rule out a missing or swapped picture.
    EXPECT_EQ(rgbAt(b.okOn, 50, 39), rgbAt(cut, 50, 39));
    EXPECT_NE(rgbAt(b.okOn, 50, 39), rgbAt(look.pieces.ok, 50, 39));
    EXPECT_NE(rgbAt(b.okOn, 50, 39), rgbAt(b.okOff, 50, 39));
}

} // namespace
