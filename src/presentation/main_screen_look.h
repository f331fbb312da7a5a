// The kept pictures of the main screen that a theme application builds: the
// screen background with the question frame, the rings and the bottom band,
// the pieces of it under every window, the theme faces, the menu strip, the
// icon-area piece, the question and answer backgrounds, the card texture and
// the emblem. Every window then paints by copying these.
#pragma once
#include "core/cp1251.h"
#include "core/text.h"
#include "presentation/background_pictures.h"
#include "presentation/colour_theme.h"
#include "presentation/screen_layout.h"
#include "presentation/slot_backgrounds.h"

#include <QImage>
#include <QRgb>

#include <memory>
#include <optional>

class MappedFile;
struct PictureList;

// The appearance values the pictures are built from (names in cp1251, as the
// settings file keeps them).
struct LookChoice {
    Text programBackground = cpText("Накат");
    Text questionBackground = cpText("Пергамент");
    Text answerBackground = cpText("Пергамент");
    Text theme = cpText("Гарбуз");
    Text effect = cpText("Нема");
    bool clockFrame = false;        // "Фон годинника"
    bool clockColourOption = false; // "Колір годинника"
    QRgb clockColour = 0xFF000000;  // the question colour last picked in the dialog
    BackgroundFolders folders;      // where the named background pictures lie
    QImage desktop;                 // the desktop picture for the "Прозорий" program background
};

// The rectangle of the screen background under each window, cut before the
// rings and the bottom band are laid over it.
struct BackgroundPieces {
    QImage title, question, taskArea, clock, diagram, ok, skip, banner, menuStrip;
};

struct MainScreenLook {
    ScreenLayout layout;
    MainScreenRects rects;
    const ColourTheme* theme = nullptr;
    // The names in force once a missing picture has fallen back.
    Text programBackgroundName, questionBackgroundName, answerBackgroundName;

    QImage screenBackground; // the main window's size
    BackgroundPieces pieces;
    QImage clockFace;        // 3W x 3H of the clock; null without a colour theme
    QImage diagramFace;      // 3W x 3H of the diagram window; null without a colour theme
    QImage iconAreaPiece;    // 45 x 45 design pixels behind the mode icon
    QImage menuStrip;        // the strip behind the menu captions, with its wavy line

    QImage questionBackground;              // the question window's size
    std::optional<QImage> answersBackground; // task-area width x round(500 sy); none: "Прозорий"
    int answerPictureWidth = 0;             // the tile width of the answers background

    QRgb box = 0;          // the main window's colour
    int clockStep = 0;     // k of the clock colours (0, k, 255) and (192, k, 255)
    bool clockFrame = false;
    QRgb clockColour = 0xFF000000;
    QRgb archColour = 0;   // name arch and card frames

    QImage cardTexture;    // BuildCardTexture: once at start-up
    QImage emblem;         // 3 round(110 s) x 3 round(90 s), drawn with its key colour transparent

    // The kept copy the pictures lie over, when they were read from one.
    std::shared_ptr<const MappedFile> keptFile;

    bool colourTheme() const { return theme && theme->colourTheme; }
};

// Builds every picture of the look for the window layout and the values.
// A background named after a picture of its folder shows that picture;
// otherwise program backgrounds other than "Накат" and "Прозорий" (with a
// desktop picture) fall back to "Градієнт", question and answer backgrounds
// other than "Пергамент" to "Прозорий".
MainScreenLook ApplyTheme(const PictureList& pictures, const ScreenLayout& layout, const LookChoice& choice);

// Steps of ApplyTheme that the hot keys and the dialog repeat on their own.
QImage buildScreenBackground(const PictureList& pictures, const ScreenLayout& layout, const ColourTheme& theme,
                             Text* programBackground, const LookChoice& choice = {});
void BuildBackgroundPieces(MainScreenLook& look);
void BuildPanelBackgrounds(MainScreenLook& look, const PictureList& pictures, const BackgroundFolders& folders = {});
void BuildCardTexture(MainScreenLook& look, const PictureList& pictures);

// The piece of the screen background under a window rectangle.
QImage backgroundPiece(const MainScreenLook& look, const PixelRect& rect);

// What the text slots draw behind texts under this look.
SlotBackgrounds slotBackgroundsOf(const MainScreenLook& look);
