// The colour themes of the main screen: the colours and textures each theme
// gives the pictures, and the fixed colours every picture shares. A theme is
// one row of data; the pictures only read it, so a new theme is a new row.
#pragma once
#include "core/text.h"
#include "platform/picture_library.h"

#include <QColor>
#include <QRgb>
#include <QSize>

#include <optional>
#include <vector>

// Question frame, rings, bottom band, window frames, menu strip line.
inline constexpr QRgb kFrameColour = 0xFF606060;  // (96, 96, 96)
// The main window's own colour until a theme is applied.
inline constexpr QRgb kWindowColour = 0xFFA096C8; // (160, 150, 200)

// How the frames of the cards are drawn.
enum class CardFrameStyle {
    Ears = 1,    // straight sides with a rounded ear at every corner
    Rounded = 2, // rounded corners
    Corners = 3, // the diagram's frame: upper left and lower right rounded
};

// What FillThemeTexture paints for a face or for the menu strip.
struct TextureRecipe {
    bool shown = false;     // false: the window shows the background instead
    int pattern = 0;        // 0 the plain gradient, else 1..5 or 7
    bool patterned = false; // false: the plain gradient whatever the pattern
    QRgb a = 0, b = 0;      // the two colours; the gradient runs from a at the top to b
};

struct ColourTheme {
    Text name;                // cp1251, as the settings file stores it
    bool colourTheme = false; // false for "Прозорий": no faces, windows show the background
    QRgb box = 0;             // the main window and its entry fields
    QRgb gradientTop = 0, gradientBottom = 0; // the "Градієнт" program background
    QRgb archColour = 0;      // the name arch and the card frames
    CardFrameStyle cardFrame = CardFrameStyle::Corners;
    QRgb titleHighlight = 0;  // the light copy of the title's glyphs
    TextureRecipe face;       // clock and diagram windows, symbol keyboard panel
    TextureRecipe menuStrip;
    std::optional<PictureCut> cardCut; // the card texture's piece of the picture list
    QSize cardSize{477, 480};          // what the piece is stretched to
};

// The text colours of the question and the answers by index 0..7, as the
// options and the hot keys choose them; any other index gives black.
QColor textColour(int index);

// The theme of that name; any name that is no theme gives "Прозорий".
const ColourTheme& colourThemeNamed(const Text& name);
// The eight names as the options offer them, "Прозорий" last.
const std::vector<Text>& colourThemeNames();

// The clock colour step a theme application sets: 0 under a colour theme and
// 250 under "Прозорий"; without "Фон годинника" it follows "Колір годинника"
// (on 0, off 250) whatever the theme.
int clockColourStepFor(const ColourTheme& theme, bool clockFrame, bool clockColour);
// F3: the step grows by 25 and wraps from 250 to 0.
int nextClockColourStep(int k);
