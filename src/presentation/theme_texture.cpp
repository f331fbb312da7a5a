/*
 * Computes theme pictures row by row straight into 32-bit pixels. Values that depend on the column
 * alone are worked out once before the row loop, those of the row at its start, and noise is drawn
 * pixel by pixel from left to right and top to bottom. Size, colours, pattern and seed therefore
 * fix the picture, and changing the order of the draws changes it. Channels may run negative or
 * past 255 until they are packed, and several patterns rely on that wrap.
 */
#include "presentation/theme_texture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Masking the two's complement value wraps negatives too: -1 gives 255, -129 gives 127 and 256
// gives 0.
inline std::uint32_t byteOf(int v) { return static_cast<std::uint32_t>(v) & 0xFFu; }
inline QRgb pixel(int r, int g, int b) { return 0xFF000000u | byteOf(r) << 16 | byteOf(g) << 8 | byteOf(b); }

// Channel c of the gradient at row r of h: from the top colour down to the bottom one.
inline int gradient(int top, int bottom, int r, int h) { return top - (r * (top - bottom)) / h; }

// A small, fast generator for the noise of the patterns: a theme
// application draws a random number for every pixel of several pictures.
class Noise {
public:
    // The shifts and xors below would keep a state of 0 at 0 for good, so it is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) { if (state_ == 0) state_ = 1; }
    // Uniform in 0..n-1.
    int operator()(int n)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The high half of the 64-bit product scales the state to the range without a division:
        // 0x80000000 with n = 60 gives 30.
        return static_cast<int>((static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t state_;
};

} // namespace

void FillThemeTexture(QImage& target, QRgb a, QRgb b, int pattern, bool patterned, std::uint32_t seed)
{
    // A picture that is not null has at least one row and one column, which the divisions by w and
    // h rely on.
    if (target.isNull()) return;
    if (target.format() != QImage::Format_RGB32) target = target.convertToFormat(QImage::Format_RGB32);
    const int w = target.width(), h = target.height();
    const int ar = qRed(a), ag = qGreen(a), ab = qBlue(a);
    const int br = qRed(b), bg = qGreen(b), bb = qBlue(b);
    Noise rand(seed);
    int kind = patterned ? pattern : 0;
    if (kind < 0 || kind > 7 || kind == 6) kind = 0;

    // Values that depend on the column only, computed once.
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        int v = 0;
        if (kind == 1) {
            v = (512 * i) / w;
            // Changing the sign by quarters makes a wave with two peaks once wrapped: with w =
            // 400, column 100 gives 128, column 101 gives -129 and so 127, and column 200 is back
            // at 0.
            v = i <= w / 4 ? v : i <= w / 2 ? -v : i <= 3 * w / 4 ? v : -v;
        } else if (kind == 5) {
            v = ar - (ar * i) / w;
        } else if (kind == 7) {
            v = 255;
            if (i < w / 2) v = (510 * i) / w;
            if (i > w / 2) v = -((510 * i) / w);
            v &= 0xFF;
            // With w = 400, column 201 gives -256, which wraps to 0 and would leave a dark line in
            // the bright middle; it becomes 254. The outer quarters keep their small values.
            if (v < 4 && i > w / 4 && i < w - w / 4) v = 254;
        }
        column[static_cast<std::size_t>(i)] = v;
    }

    for (int r = 0; r < h; ++r) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(r));
        switch (kind) {
        case 1:
            for (int i = 0; i < w; ++i) row[i] = pixel(column[static_cast<std::size_t>(i)], 100 + rand(60), 255);
            break;
        case 2: {
            const int red = gradient(ar, br, r, h), green = gradient(ag, bg, r, h);
            for (int i = 0; i < w; ++i) row[i] = pixel(red, green, rand(60));
            break;
        }
        case 3: {
            // Dividing by the longer side keeps a wide picture from reaching full blue: at 300 x
            // 100 the last row has 84.
            const int blue = w > h ? (255 * r) / w : (255 * r) / h;
            for (int i = 0; i < w; ++i) row[i] = pixel(rand(255), 255, blue);
            break;
        }
        case 4: {
            // Red rises to the middle row and falls again by wrapping: with h = 100, row 45 has
            // 229 and row 55 has -280, so 232. The nine rows between are set to 255.
            int red = r <= h / 2 ? (510 * r) / h : -((510 * r) / h);
            if (std::abs(r - h / 2) < 5) red = 255;
            for (int i = 0; i < w; ++i) row[i] = pixel(red, 160 + rand(95), 255);
            break;
        }
        case 5: {
            const int green = gradient(ag, bg, r, h), blue = r >= 3 ? -(r / 4) : 255;
            for (int i = 0; i < w; ++i) row[i] = pixel(column[static_cast<std::size_t>(i)], green, blue);
            break;
        }
        case 7:
            for (int i = 0; i < w; ++i) row[i] = pixel(255, column[static_cast<std::size_t>(i)], 255);
            break;
        default: {
            // The bottom colour is approached but not reached: from 200 to 100 over 50 rows, row
            // 25 has 150 and the last row 102.
            const QRgb px = pixel(gradient(ar, br, r, h), gradient(ag, bg, r, h), gradient(ab, bb, r, h));
            std::fill(row, row + w, px);
            break;
        }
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
