/*
 * Checks which face and character a symbol code gets, and how the restoration picture redraws
 * itself in place. The symbol test asks symbolFaceOf for each code twice, once as text and once as
 * a key, and compares the answers. The picture test has to call showBoard first, because the key's
 * rectangle and the image are read from the result; redrawKeyboard and showPointer are then judged
 * by comparing copies taken before and after them.
 */
#include "formats/restoration/restoration_board.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "platform/symbol_encoding.h"
#include "presentation/restoration_picture.h"
#include "support/restoration_tasks.h"

#include <gtest/gtest.h>

namespace {

struct FaceCase {
    unsigned char code;
    bool symbolFont;
    char32_t character;
};

TEST(RestorationPicture, SpecialSymbolsAreDrawnAlikeInTheTextOnTheKeysAndInTheGaps)
{
    const FaceCase cases[] = {
        {176, true, U'β'}, {164, true, U'α'}, {182, true, U'π'}, {161, true, U'≤'}, {162, true, U'≥'},
        {166, true, U'≠'}, {187, true, U'←'}, {149, true, U'∞'}, {96, false, U'ґ'}, {126, false, U'Ґ'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const SymbolFace inText = symbolFaceOf(c.code, true), onKey = symbolFaceOf(c.code, false);
        EXPECT_EQ(inText.symbolFont, c.symbolFont);
        EXPECT_EQ(inText.character, c.character);
        EXPECT_EQ(onKey.character, inText.character);
        EXPECT_EQ(onKey.offset, inText.offset);
    }
    EXPECT_EQ(symbolFaceOf(176, true).character, symbolToUnicode(98));
    EXPECT_EQ(symbolFaceOf(123, true).character, U'≈') << "only the text grid draws { in the symbol face";
    EXPECT_EQ(symbolFaceOf(123, false).character, U'{');
}

TEST(RestorationPicture, APressedKeyMovesOnePixelAndThePointerLeavesNoTrace)
{
    FontCatalogue fonts;
    PictureList pictures;
    GetPicturesList(pictures);
    RestorationPicture picture(fonts, pictures);
    RestorationLook look;
    look.taskArea = QImage(385, 545, QImage::Format_RGB32);
    look.taskArea.fill(Qt::white);
    picture.showBoard(look, RestorationScale{}, restorationBoard(restorationTask({"|a{b}c|"}, "bx")));
    const AreaRect key = picture.geometry().key(1);
    const QImage loose = picture.picture().copy(key.left - 1, key.top - 1, key.width + 2, key.height + 2);
    picture.redrawKeyboard(1);
    const QImage pressed = picture.picture().copy(key.left - 1, key.top - 1, key.width + 2, key.height + 2);
    EXPECT_NE(loose, pressed);
    // The copies start one pixel outside the key, so (6, 6) is 5 pixels inside it. Taking 10 off
    // the width and height keeps the edges, which a press may redraw differently, out of the
    // comparison.
    EXPECT_EQ(loose.copy(6, 6, key.width - 10, key.height - 10), pressed.copy(7, 7, key.width - 10, key.height - 10))
        << "the face is drawn one pixel right and down";

    // Taken with the key still pressed, so that the pointer is the one difference from here on.
    const QImage before = picture.picture();
    PointerPose pose;
    pose.x = 40;
    pose.y = 30;
    picture.showPointer(pose);
    EXPECT_NE(picture.picture(), before);
    pose.x = 200;
    picture.showPointer(pose);
    EXPECT_EQ(picture.picture().copy(40, 30, 24, 40), before.copy(40, 30, 24, 40)) << "the old place is put back";
}

} // namespace
