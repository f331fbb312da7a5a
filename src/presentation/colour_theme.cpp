/*
 * Turns a table of eight rows into ColourTheme values and looks them up by name. The table is
 * built on the first lookup and then stays unchanged, so callers can keep the references they get.
 * The list of names for the options is written out separately and has to agree with the rows. The
 * two step functions at the end work on plain numbers and keep no state.
 */
#include "presentation/colour_theme.h"

#include "core/cp1251.h"

#include <array>

namespace {

// One row as written in the table. The braces below are filled by position, so a field added or
// moved here has to be added or moved in all eight rows.
struct ThemeRow {
    const char* name;
    QRgb box, top, bottom, arch;
    CardFrameStyle frame;
    QRgb highlight;
    TextureRecipe face, strip;
    std::optional<PictureCut> card;
    QSize cardSize;
};

constexpr QRgb kLilacWhite = 0xFFF0F0FF;  // (240, 240, 255)
constexpr QRgb kPaleYellow = 0xFFFFFFA0;  // (255, 255, 160)
constexpr QRgb kLightYellow = 0xFFFFFF80; // (255, 255, 128)
constexpr QRgb kLightGrey = 0xFFF0F0F0;   // (240, 240, 240)

TextureRecipe plain(QRgb a, QRgb b) { return {true, 0, false, a, b}; }
// Colours left out are stored as 0, as in pattern(3) of the first row.
TextureRecipe pattern(int n, QRgb a = 0, QRgb b = 0) { return {true, n, true, a, b}; }

std::array<ColourTheme, 8> makeThemes()
{
    using S = CardFrameStyle;
    const ThemeRow rows[8] = {
        {"Ялиця", qRgb(192, 220, 200), qRgb(200, 255, 128), qRgb(0, 255, 128), kLilacWhite, S::Ears, kLightYellow,
         pattern(3), plain(qRgb(200, 220, 200), qRgb(64, 240, 128)), pictures::kFirDiagram, {477, 480}},
        {"Гарбуз", qRgb(240, 216, 96), qRgb(200, 200, 128), qRgb(220, 220, 32), kPaleYellow, S::Ears, kLightYellow,
         pattern(2, qRgb(255, 128, 0), qRgb(255, 255, 128)), plain(qRgb(200, 200, 128), qRgb(240, 200, 32)),
         pictures::kPumpkinDiagram, {954, 480}},
        {"Морська", qRgb(160, 192, 255), qRgb(64, 128, 255), qRgb(192, 220, 240), kLilacWhite, S::Rounded, kLightGrey,
         pattern(1), plain(qRgb(64, 128, 255), qRgb(192, 220, 240)), pictures::kSeaDiagram, {471, 480}},
        {"Рожева", qRgb(240, 192, 240), qRgb(255, 128, 192), qRgb(255, 255, 0), kPaleYellow, S::Corners, kLightYellow,
         pattern(7), pattern(7), pictures::kRoseDiagram, {417, 420}},
        {"Дощ", qRgb(200, 200, 160), qRgb(128, 168, 160), qRgb(192, 192, 96), kLilacWhite, S::Rounded, kLightGrey,
         plain(qRgb(128, 168, 160), qRgb(192, 192, 96)), plain(qRgb(128, 168, 160), qRgb(192, 192, 96)),
         pictures::kRainDiagram, {480, 480}},
        {"Сланець", qRgb(176, 240, 255), qRgb(128, 255, 255), qRgb(255, 255, 255), kLilacWhite, S::Corners, kLightGrey,
         pattern(4), plain(qRgb(128, 192, 255), qRgb(255, 255, 255)), pictures::kSeaDiagram, {471, 480}},
        {"Весна", qRgb(248, 240, 220), qRgb(255, 160, 200), qRgb(200, 255, 160), kPaleYellow, S::Corners, kLightYellow,
         pattern(5, qRgb(255, 160, 200), qRgb(200, 255, 160)), pattern(5, qRgb(255, 255, 144), qRgb(255, 128, 128)),
         pictures::kSpringDiagram, {519, 390}},
        // No colour theme: the windows show the background, the strip its piece.
        {"Прозорий", qRgb(200, 192, 176), qRgb(220, 220, 128), qRgb(200, 255, 160), kPaleYellow, S::Corners,
         kLightYellow, {}, {}, std::nullopt, {477, 480}},
    };
    std::array<ColourTheme, 8> themes;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const ThemeRow& r = rows[i];
        ColourTheme& t = themes[i];
        t.name = cpText(r.name);
        // Whether a theme counts as a colour theme follows from its face recipe: plain() and
        // pattern() set shown, while the empty {} of the last row leaves it false.
        t.colourTheme = r.face.shown;
        t.box = r.box;
        t.gradientTop = r.top;
        t.gradientBottom = r.bottom;
        t.archColour = r.arch;
        t.cardFrame = r.frame;
        t.titleHighlight = r.highlight;
        t.face = r.face;
        t.menuStrip = r.strip;
        t.cardCut = r.card;
        t.cardSize = r.cardSize;
    }
    return themes;
}

} // namespace

QColor textColour(int index)
{
    static const QColor kColours[8] = {{8, 8, 8},     {0, 32, 96},   {32, 96, 32},    {160, 200, 255},
                                       {128, 0, 0},   {128, 0, 64},  {255, 255, 128}, {244, 244, 244}};
    // Index 0 is a near black (8, 8, 8), not the pure black that a wrong index gives.
    return index >= 0 && index < 8 ? kColours[index] : QColor(0, 0, 0);
}

const ColourTheme& colourThemeNamed(const Text& name)
{
    static const std::array<ColourTheme, 8> kThemes = makeThemes();
    for (const ColourTheme& t : kThemes)
        if (t.name == name) return t;
    // An unknown name ends here, so the row without a colour theme must stay the last one.
    return kThemes.back();
}

const std::vector<Text>& colourThemeNames()
{
    // A name spelled differently here than in its row would be offered but would select the last
    // theme.
    static const std::vector<Text> kNames = [] {
        std::vector<Text> names;
        for (const char* n : {"Ялиця", "Гарбуз", "Морська", "Рожева", "Дощ", "Сланець", "Весна", "Прозорий"})
            names.push_back(cpText(n));
        return names;
    }();
    return kNames;
}

int clockColourStepFor(const ColourTheme& theme, bool clockFrame, bool clockColour)
{
    if (!clockFrame) return clockColour ? 0 : 250;
    return theme.colourTheme ? 0 : 250;
}

// From 0 the steps run through 25 and 50 up to 250: 225 gives 250, and 250 gives 0.
int nextClockColourStep(int k) { return k >= 250 ? 0 : k + 25; }
