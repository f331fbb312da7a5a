/*
 * Paints the title window's pictures on a copy of the background piece enlarged three times, then
 * reduces them by the 3 x 3 mean, which smooths the edges of letters and tiles. The arch and the
 * row of tiles are separate passes over that layer, so a variant can leave the arch out. The
 * frames of the change are put together from finished single-size pictures instead, and the
 * spelling goes straight onto a single-size copy. Arch and spelling share the geometry of
 * archLetter, so a spelt letter lands where the arch shows it.
 */
#include "presentation/title_pictures.h"

#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/contrast.h"
#include "presentation/raster_toolkit.h"
#include "presentation/start_sequence.h"
#include "presentation/triple_layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr QRgb kSpelling = 0xFF50C8E0; // 80, 200, 224
const QColor kArchOutline(0, 0, 96);

} // namespace

// The name keeps its Latin "i", as the program has always shown it.
QString systemName() { return QStringLiteral("Система обробки тестів"); }

ArchLetter archLetter(int i, QSize window, double sx, double sy)
{
    const int w = window.width(), h = window.height();
    // Starts at 95.625 degrees and moves 8.4375 degrees per letter. At i = 10 that is exactly 180
    // degrees: the sine is 0 and the cosine -1, so this letter stands at the middle of the width
    // and at the top of the arch.
    const double phi = kPi / 2 + kPi / 32 + i * (kPi / 16 - kPi / 64);
    // The arch is no wider than the letters' own scale makes it, and stands
    // in the middle of a window stretched sideways: stretched with it, the
    // letters of the top of the arch would stand apart.
    const double s = std::min(sx, sy);
    ArchLetter letter;
    letter.character = kNameLetters - 1 - i;
    letter.topLeft = QPoint(3 * w / 2 + R(std::sin(phi) * 130 * s * 3),
                            3 * h - 3 * R(30 * sy) + R(std::cos(phi) * 110 * sy * 3));
    // A product of two linear terms instead of the true tangent: i = 0 gives -675 (67.5 degrees
    // clockwise), i = 21 gives 889 (88.9 degrees counter-clockwise), and the sign changes between
    // i = 11 and i = 12.
    letter.tenths = R((-45 - 1.3 * i) * (15 - 1.3 * i));
    return letter;
}

// The picture list and the font catalogue are kept as references and must outlive this object. The
// outline decisions are made once here, so a new background or arch colour needs a new object.
TitlePictures::TitlePictures(const QImage& piece, const PictureList& pictures, const FontCatalogue& fonts,
                             const ScreenLayout& layout, QRgb archColour)
    : piece_(piece), pictures_(pictures), fonts_(fonts), layout_(layout), archColour_(archColour)
{
    // The light name reads on a dark or vivid background as it is; on a light
    // one (the lavender of "Накат") a dark outline goes round every letter.
    const QColor ground = meanColour(piece_, QRect(0, 0, piece_.width(), piece_.height() * 2 / 3));
    outlined_ = contrastRatio(QColor::fromRgb(archColour_), ground) < kLargeTextContrast;
    spellingOutlined_ = contrastRatio(QColor::fromRgb(kSpelling), ground) < kLargeTextContrast;
}

void TitlePictures::letter(QPainter& p, QPoint at, const QString& text, int tenths, QRgb ink, bool outline,
                           double width) const
{
    if (outline) drawOutlinedTextAt(p, at, text, QColor::fromRgb(ink), kArchOutline, width, tenths);
    else {
        p.setPen(QColor::fromRgb(ink));
        drawTextAt(p, at, text, tenths);
    }
}

void TitlePictures::drawArch(QImage& layer) const
{
    const QString name = systemName();
    QPainter p(&layer);
    prepareLayerPainter(p);
    p.setFont(fonts_.font(QStringLiteral("Tahoma"), 3 * layout_.size(18)));
    const double outline = 3 * std::max(1.5, 1.5 * layout_.s);
    for (int i = 0; i < kNameLetters; ++i) {
        const ArchLetter l = archLetter(i, piece_.size(), layout_.sx, layout_.sy);
        letter(p, l.topLeft, name.mid(l.character, 1), l.tenths, archColour_, outlined_, outline);
    }
}

// Draws six tiles from picture row `row`, five eighths of the way down the layer. Only variants 2
// and 3 move them off that line.
void TitlePictures::drawTiles(QImage& layer, int row, int variant) const
{
    const int w = piece_.width(), h = piece_.height();
    const int t = 3 * layout_.size(22), tileHeight = 3 * layout_.y(30);
    QPainter p(&layer);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int j = 0; j < 6; ++j) {
        int wave = 0;
        // Multiplied by three after the rounding, so a tile moves by whole pixels of the reduced
        // picture and its edges blend as they do without the wave.
        if (variant == 2) wave = 3 * R(std::sin(j + 1) * 3 * layout_.sy);
        if (variant == 3) wave = 3 * R(std::cos(j + 1) * 1.5 * layout_.sy);
        // The step is a tile plus a quarter of it. With t = 66 it is 82, so the row runs from 246
        // left of the middle to 230 right of it; the difference is the gap after the last tile.
        const QRect to(3 * w / 2 - (t + t / 4) * (3 - j), 5 * 3 * h / 8 + wave, t, tileHeight);
        p.drawImage(to, pieceOf(pictures_, pictures::logoTile(j, row)));
    }
}

QImage TitlePictures::BuildTitlePicture(int variant) const
{
    QImage layer = tripled(piece_);
    if (layer.isNull()) return layer;
    if (variant != 4) drawArch(layer);
    drawTiles(layer, variant >= 4 ? 0 : 1, variant);
    return raster::reduce3x3(layer);
}

// Repeats the position and size used in drawTiles without the wave, so it fits variants 1, 4 and 5
// only; a change to the tile geometry there must be made here too.
QRect TitlePictures::tileRect(int j) const
{
    const int w = piece_.width(), h = piece_.height();
    const int t = 3 * layout_.size(22), tileHeight = 3 * layout_.y(30);
    const QRect triple(3 * w / 2 - (t + t / 4) * (3 - j), 5 * 3 * h / 8, t, tileHeight);
    // The reduction blends a tile's edge into the pixel beside it.
    return QRect(triple.left() / 3 - 1, triple.top() / 3 - 1, triple.width() / 3 + 3, triple.height() / 3 + 3);
}

// Needs three finished pictures of equal size: variant 1, the same without the arch, and variant
// 4. Frames 1 to 4 blend the first two; frames 5 to 9 copy tile areas of variant 4 onto the
// second.
std::vector<QImage> TitlePictures::changeFrames() const
{
    QImage bare = tripled(piece_);
    drawTiles(bare, 1, 1);
    const QImage first = BuildTitlePicture(1), unarched = raster::reduce3x3(bare), last = BuildTitlePicture(4);
    // The arch fades out over four frames, then the tiles turn over one by one.
    constexpr int kFade = 4;
    std::vector<QImage> frames(StartSequence::kTitleFrames);
    for (int i = 1; i <= StartSequence::kTitleFrames; ++i) {
        QImage& frame = frames[static_cast<std::size_t>(i - 1)];
        if (i <= kFade) {
            raster::crossFade(first, unarched, i, frame, kFade);
            continue;
        }
        frame = unarched.copy();
        // Integer division gives 1, 2, 3, 4 and 6 turned tiles for frames 5 to 9, so the last
        // frame turns two at once and ends with the whole row turned.
        const int turned = (i - kFade) * 6 / (StartSequence::kTitleFrames - kFade);
        QPainter p(&frame);
        for (int j = 0; j < turned; ++j) {
            const QRect r = tileRect(j).intersected(frame.rect());
            p.drawImage(r.topLeft(), last, r);
        }
    }
    return frames;
}

// Works on a copy, so the same variant 4 can be passed for every step. A count above 22 is cut to
// the whole name, and zero or less draws nothing.
QImage TitlePictures::spelt(const QImage& variant4, int letters) const
{
    QImage out = variant4.copy();
    const QString name = systemName();
    QPainter p(&out);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(fonts_.font(QStringLiteral("Tahoma"), layout_.size(18)));
    const double outline = std::max(1.5, 1.5 * layout_.s);
    for (int c = 0; c < std::min(letters, kNameLetters); ++c) {
        // The arch counts from the right but the name is spelt from the left, so the index is
        // reversed: c = 0 takes place 21, the left end.
        const ArchLetter l = archLetter(kNameLetters - 1 - c, piece_.size(), layout_.sx, layout_.sy);
        letter(p, l.topLeft / 3, name.mid(c, 1), l.tenths, kSpelling, spellingOutlined_, outline);
    }
    return out;
}
