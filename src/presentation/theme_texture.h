// The gradients and patterns of the theme faces, the menu strip and the
// "Градієнт" program background, computed pixel by pixel when a theme is
// applied. The random parts of a pattern come from a small generator seeded
// by the caller, so a theme looks the same on every start.
#pragma once
#include "presentation/colour_theme.h"

#include <QImage>
#include <QRgb>

#include <cstdint>

// Fills the whole target with the gradient from a (top row) to b (bottom
// row), or with the pattern (1..5, 7) when patterned is set; every channel
// is taken modulo 256. Unknown patterns give the gradient.
void FillThemeTexture(QImage& target, QRgb a, QRgb b, int pattern, bool patterned, std::uint32_t seed = 1);

// A new picture of that size filled by the recipe.
QImage themeTexture(QSize size, const TextureRecipe& recipe, std::uint32_t seed = 1);
