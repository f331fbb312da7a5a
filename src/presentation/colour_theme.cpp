#include "presentation/colour_theme.h"

#include "core/cp1251.h"

#include <array>

namespace {

std::array<ColourTheme, 2> makeThemes()
{
    ColourTheme pumpkin;
    pumpkin.name = cpText("Гарбуз");
    pumpkin.colourTheme = true;
    pumpkin.box = qRgb(240, 216, 96);
    pumpkin.gradientTop = qRgb(200, 200, 128);
    pumpkin.gradientBottom = qRgb(220, 220, 32);
    pumpkin.archColour = qRgb(255, 255, 160);
    pumpkin.cardFrame = CardFrameStyle::Ears;
    pumpkin.titleHighlight = qRgb(255, 255, 128);
    pumpkin.face = {true, 2, true, qRgb(255, 128, 0), qRgb(255, 255, 128)};
    pumpkin.menuStrip = {true, 0, false, qRgb(200, 200, 128), qRgb(240, 200, 32)};
    pumpkin.cardCut = pictures::kPumpkinDiagram;
    pumpkin.cardSize = {954, 480};

    ColourTheme none;
    none.name = cpText("Прозорий");
    none.colourTheme = false;
    none.box = qRgb(200, 192, 176);
    none.gradientTop = qRgb(220, 220, 128);
    none.gradientBottom = qRgb(200, 255, 160);
    none.archColour = qRgb(255, 255, 160);
    none.cardFrame = CardFrameStyle::Corners;
    none.titleHighlight = qRgb(255, 255, 128);
    return {pumpkin, none};
}

} // namespace

const ColourTheme& colourThemeNamed(const Text& name)
{
    static const std::array<ColourTheme, 2> kThemes = makeThemes();
    for (const ColourTheme& t : kThemes)
        if (t.name == name) return t;
    return kThemes.back();
}

int clockColourStepFor(const ColourTheme& theme, bool clockFrame, bool clockColour)
{
    if (!clockFrame) return clockColour ? 0 : 250;
    return theme.colourTheme ? 0 : 250;
}

int nextClockColourStep(int k) { return k >= 250 ? 0 : k + 25; }
