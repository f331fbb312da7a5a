// The few pixel operations every picture of the program is built with, on
// raw rows of 32-bit pictures (QImage::Format_RGB32, 0xffRRGGBB):
// smooth-edged pictures are drawn at triple size and reduced by the 3 x 3
// mean, regions are flood-filled up to an outline colour, sprites are drawn
// with a transparent colour, and cards fade in byte by byte.
#pragma once
#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace raster {

// One picture's rows: stride in pixels.
struct Rows {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;

    std::uint32_t* row(int y) const { return pixels + y * stride; }
};
struct ConstRows {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;

    const std::uint32_t* row(int y) const { return pixels + y * stride; }
};

// The rows of a picture; a writable picture of another format is first
// converted to Format_RGB32, the format all pictures of the program keep.
Rows rowsOf(QImage& image);
ConstRows rowsOf(const QImage& image);

// Each output pixel is, per channel, the sum of the 3 x 3 block of source
// pixels it covers divided by 9, truncated. The output is width/3 x height/3
// of the source; its rows must be that large.
void reduce3x3(ConstRows source, Rows out);
QImage reduce3x3(const QImage& source);
// The same in at most that many bands of rows at once (large pictures only).
void reduce3x3(ConstRows source, Rows out, int bands);

// Fills, from (x, y), every pixel reachable through the four neighbours
// without crossing a pixel of the border colour (colours compared as RGB).
// Nothing happens when the start lies outside or on the border. The picture
// must be opaque (Format_RGB32), as all pictures of the program are.
void floodFill(Rows picture, int x, int y, QRgb border, QRgb fill);
void floodFill(QImage& picture, int x, int y, QRgb border, QRgb fill);

// Draws the source rectangle stretched over the target rectangle, leaving
// out the pixels of the key colour: by default the colour of the source
// rectangle's lower-left pixel. Pixels are taken nearest-neighbour, and the
// target is clipped to the picture.
void drawTransparent(QImage& target, const QRect& to, const QImage& source, const QRect& from,
                     std::optional<QRgb> key = std::nullopt);

// Step i of n of a cross-fade: every byte is ((n - i) * a + i * b) / n,
// rounded to the nearest, halves to even. a, b and out are equally large.
void crossFade(const QImage& a, const QImage& b, int i, QImage& out, int n = 100);

} // namespace raster
