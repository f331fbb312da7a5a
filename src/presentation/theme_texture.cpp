#include "presentation/theme_texture.h"

#include <cstdlib>
#include <random>

namespace {

inline std::uint32_t byteOf(int v) { return static_cast<std::uint32_t>(v) & 0xFFu; }
inline QRgb pixel(int r, int g, int b) { return 0xFF000000u | byteOf(r) << 16 | byteOf(g) << 8 | byteOf(b); }

// Channel c of the gradient at row r of h: from the top colour down to the bottom one.
inline int gradient(int top, int bottom, int r, int h) { return top - (r * (top - bottom)) / h; }

} // namespace

void FillThemeTexture(QImage& target, QRgb a, QRgb b, int pattern, bool patterned, std::uint32_t seed)
{
    if (target.isNull()) return;
    if (target.format() != QImage::Format_RGB32) target = target.convertToFormat(QImage::Format_RGB32);
    const int w = target.width(), h = target.height();
    const int ar = qRed(a), ag = qGreen(a), ab = qBlue(a);
    const int br = qRed(b), bg = qGreen(b), bb = qBlue(b);
    std::minstd_rand dice(seed);
    const auto rand = [&dice](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
    const int kind = patterned ? pattern : 0;

    for (int r = 0; r < h; ++r) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(r));
        for (int i = 0; i < w; ++i) {
            QRgb px;
            switch (kind) {
            case 1: {
                const int v = (512 * i) / w;
                const int red = i <= w / 4 ? v : i <= w / 2 ? -v : i <= 3 * w / 4 ? v : -v;
                px = pixel(red, 100 + rand(60), 255);
                break;
            }
            case 2:
                px = pixel(gradient(ar, br, r, h), gradient(ag, bg, r, h), rand(60));
                break;
            case 3:
                px = pixel(rand(255), 255, w > h ? (255 * r) / w : (255 * r) / h);
                break;
            case 4: {
                int red = r <= h / 2 ? (510 * r) / h : -((510 * r) / h);
                if (std::abs(r - h / 2) < 5) red = 255;
                px = pixel(red, 160 + rand(95), 255);
                break;
            }
            case 5:
                px = pixel(ar - (ar * i) / w, gradient(ag, bg, r, h), r >= 3 ? -(r / 4) : 255);
                break;
            case 7: {
                int green = 255;
                if (i < w / 2) green = (510 * i) / w;
                if (i > w / 2) green = -((510 * i) / w);
                green &= 0xFF;
                if (green < 4 && i > w / 4 && i < w - w / 4) green = 254;
                px = pixel(255, green, 255);
                break;
            }
            default:
                px = pixel(gradient(ar, br, r, h), gradient(ag, bg, r, h), gradient(ab, bb, r, h));
                break;
            }
            row[i] = px;
        }
    }
}

QImage themeTexture(QSize size, const TextureRecipe& recipe, std::uint32_t seed)
{
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return out;
    FillThemeTexture(out, recipe.a, recipe.b, recipe.pattern, recipe.patterned, seed);
    return out;
}
