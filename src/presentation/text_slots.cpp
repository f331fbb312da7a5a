#include "presentation/text_slots.h"
#include "presentation/contrast.h"

#include "core/cp1251.h"
#include "core/files.h"
#include "markup/centred_layout.h"
#include "markup/layout_markup.h"
#include "presentation/markup_raster.h"
#include "presentation/raster_toolkit.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The light copy of the title glyphs stands this far up and left of the dark one.
constexpr int kTitleShadow = -4;

// A text that is the plain name of a bitmap file of the test folder is shown
// as that picture. Anything else, including a name that leads out of the
// folder or a file that is no readable picture, stays text.
std::optional<QImage> pictureNamedBy(const Text& text, const std::filesystem::path& folder)
{
    if (text.empty() || folder.empty()) return std::nullopt;
    const std::string name = cp1251::toUtf8(text);
    if (!files::isPlainFileName(name)) return std::nullopt;
    const auto path = files::findIgnoringCase(folder, name);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    QImageReader reader(QString::fromStdString(path->string()));
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "png") return std::nullopt;
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture.convertToFormat(QImage::Format_RGB32);
}

QImage blank(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TextSlots::TextSlots(const FontCatalogue& fonts) : fonts_(fonts) {}

void TextSlots::setBackgrounds(const SlotBackgrounds& backgrounds) { backgrounds_ = backgrounds; }

void TextSlots::setAnswerWindows(int count, bool completion)
{
    answerWindows_ = count;
    completion_ = completion;
}

void TextSlots::setFillInLengths(const markup::FillInLengths& lengths) { fillInLengths_ = lengths; }

const QImage& TextSlots::image(int slot) const
{
    static const QImage kNone;
    return slot >= 0 && slot < kTextSlots ? slots_[static_cast<std::size_t>(slot)] : kNone;
}

void TextSlots::discard(int slot)
{
    if (slot >= 0 && slot < kTextSlots) slots_[static_cast<std::size_t>(slot)] = QImage();
}

QImage TextSlots::backgroundFor(int slot, int width, int height) const
{
    if (slot == kTitleSlot) return titleBackground(width, height, 0, height);
    QImage out = blank(width, height);
    if (out.isNull() || slot == 0) return out;
    QPainter p(&out);
    if (slot == kQuestionSlot) {
        p.drawImage(0, 0, backgrounds_.questionBackground);
    } else if (backgrounds_.answerBackground) {
        p.drawImage(0, 0, *backgrounds_.answerBackground);
    } else {
        const QRect piece = answerWindowPiece(backgrounds_, slot, answerWindows_, completion_, out.size());
        p.drawImage(QPoint(0, 0), backgrounds_.mainBackground, piece);
    }
    return out;
}

bool TextSlots::drawPicture(const RenderRequest& r)
{
    const std::optional<QImage> picture = pictureNamedBy(r.text, r.folder);
    if (!picture) return false;
    QImage& out = slots_[static_cast<std::size_t>(r.slot)];
    if (r.slot == kTitleSlot) {
        // Over the title window's background, with the picture's own
        // background colour (its lower-left pixel) left out.
        out = backgroundFor(r.slot, r.width, r.height);
        raster::drawTransparent(out, out.rect(), *picture, picture->rect());
        return true;
    }
    out = blank(r.width, r.height);
    if (out.isNull()) return true;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(out.rect(), *picture);
    QPen frame(Qt::white, 2);
    frame.setJoinStyle(Qt::MiterJoin);
    p.setPen(frame);
    p.drawPolyline(QPolygon({{0, 0}, {r.width, 0}, {r.width, r.height}, {0, r.height}, {0, 0}}));
    return true;
}

int TextSlots::RenderSlot(const RenderRequest& r)
{
    if (r.slot < 0 || r.slot >= kTextSlots) return 0;
    auto& slot = slots_[static_cast<std::size_t>(r.slot)];
    if (r.draw && drawPicture(r)) return 0;

    markup::LayoutRequest layout;
    layout.text = r.text;
    layout.width = r.width;
    layout.height = r.height;
    layout.bold = r.bold;
    layout.draw = r.draw;
    layout.maximumSize = r.maximumSize;
    layout.fillInLengths = fillInLengths_;
    lastLayout_ = markup::LayoutMarkup(layout);

    if (!r.draw) {
        // A measuring rendering leaves the slot empty.
        slot = QImage();
        return lastLayout_.cell;
    }
    slot = backgroundFor(r.slot, r.width, r.height);
    const int across = centringFor(lastLayout_, r.width);
    markup::shiftAcross(lastLayout_, across);
    if (r.slot == kTitleSlot) {
        // The light glyphs over a dark copy that shows as their shadow (or
        // their outline); the lines come out light.
        const markup::DisplayList dark = lastLayout_;
        for (const QPoint d : titleDarkOffsets()) paintDisplayList(slot, shiftedGlyphs(dark, d), r.colour, fonts_);
        layout.glyphOffset = kTitleShadow;
        lastLayout_ = markup::LayoutMarkup(layout);
        markup::shiftAcross(lastLayout_, across);
        paintDisplayList(slot, lastLayout_, backgrounds_.titleHighlight, fonts_);
    } else {
        paintDisplayList(slot, lastLayout_, r.colour, fonts_);
    }
    if (lastLayout_.usedFillIns > 0) {
        fillIns_ = {};
        fillIns_.count = static_cast<int>(std::min(lastLayout_.anchors.size(), fillIns_.anchors.size()));
        std::copy_n(lastLayout_.anchors.begin(), fillIns_.count, fillIns_.anchors.begin());
        fillIns_.used = lastLayout_.usedFillIns;
        fillIns_.cell = lastLayout_.cell;
    }
    return lastLayout_.cell;
}

// Laid out once at triple size, then drawn and reduced a band of rows at a
// time: the whole triple-size card (8 MB on a large screen) never exists.
QImage TextSlots::RenderTitle(const Text& title, const std::filesystem::path& folder, int width, int height)
{
    RenderRequest r;
    r.text = title;
    r.folder = folder;
    r.width = 3 * std::max(width, 0);
    r.height = 3 * std::max(height, 0);
    r.slot = kTitleSlot;
    r.colour = Qt::black;
    r.maximumSize = 192;
    if (r.width == 0 || r.height == 0 || drawPicture(r)) {
        QImage reduced = raster::reduce3x3(slots_[kTitleSlot]);
        discard(kTitleSlot);
        return reduced;
    }
    markup::LayoutRequest layout;
    layout.text = r.text;
    layout.width = r.width;
    layout.height = r.height;
    layout.draw = true;
    layout.maximumSize = r.maximumSize;
    layout.fillInLengths = fillInLengths_;
    markup::DisplayList dark = markup::LayoutMarkup(layout);
    const int across = centringFor(dark, r.width);
    markup::shiftAcross(dark, across);
    // The light glyphs over a dark copy that shows as their shadow; the
    // lines come out light.
    layout.glyphOffset = kTitleShadow;
    lastLayout_ = markup::LayoutMarkup(layout);
    markup::shiftAcross(lastLayout_, across);

    const std::vector<QPoint> darkAt = titleDarkOffsets();
    QImage out(width, height, QImage::Format_RGB32);
    QPainter into(&out);
    constexpr int kBand = 96; // rows of the triple-size card, a multiple of three
    for (int top = 0; top < r.height; top += kBand) {
        QImage band = titleBackground(r.width, r.height, top, std::min(kBand, r.height - top));
        for (const QPoint d : darkAt) paintDisplayList(band, shiftedGlyphs(dark, d), r.colour, fonts_, top);
        paintDisplayList(band, lastLayout_, backgrounds_.titleHighlight, fonts_, top);
        into.drawImage(0, top / 3, raster::reduce3x3(band));
    }
    return out;
}

// In windows stretched sideways (sx above sy) a text stands in the middle of
// its box instead of at its left; where the design's proportions hold, the
// layout stays as it is.
int TextSlots::centringFor(const markup::DisplayList& list, int width) const
{
    return backgrounds_.sx > backgrounds_.sy + 1e-9 ? markup::centringShift(list, width) : 0;
}

// Where the title's dark copy goes: beneath the light glyphs as their
// shadow; where the light colour would not read on the background (the
// lavender of "Накат", a pale gradient), all round them as an outline.
std::vector<QPoint> TextSlots::titleDarkOffsets() const
{
    const QColor ground = meanColour(backgrounds_.mainBackground, titleWindowRect(backgrounds_.sx, backgrounds_.sy));
    if (contrastRatio(backgrounds_.titleHighlight, ground) >= kLargeTextContrast) return {QPoint(0, 0)};
    constexpr int kRing = 5; // pixels at triple size: two once reduced
    std::vector<QPoint> around;
    for (int dy = -kRing; dy <= kRing; dy += kRing)
        for (int dx = -kRing; dx <= kRing; dx += kRing)
            if (dx != 0 || dy != 0) around.emplace_back(kTitleShadow + dx, kTitleShadow + dy);
    return around;
}

markup::DisplayList TextSlots::shiftedGlyphs(const markup::DisplayList& list, QPoint by)
{
    if (by.isNull()) return list;
    markup::DisplayList shifted = list;
    for (auto& g : shifted.glyphs) {
        g.x += by.x();
        g.y += by.y();
    }
    return shifted;
}

// Rows [top, top + rows) of the title window's background stretched to width x height.
QImage TextSlots::titleBackground(int width, int height, int top, int rows) const
{
    QImage out = blank(width, rows);
    if (out.isNull() || backgrounds_.mainBackground.isNull()) return out;
    const QRect piece = titleWindowRect(backgrounds_.sx, backgrounds_.sy);
    const double scale = static_cast<double>(piece.height()) / height;
    QPainter p(&out);
    p.drawImage(QRectF(0, 0, width, rows), backgrounds_.mainBackground,
                QRectF(piece.x(), piece.y() + top * scale, piece.width(), rows * scale));
    return out;
}

int renderAtCommonSize(TextSlots& textSlots, std::vector<RenderRequest> requests)
{
    int smallest = std::numeric_limits<int>::max();
    for (auto& r : requests) {
        r.draw = false;
        r.maximumSize = 64;
        smallest = std::min(smallest, textSlots.RenderSlot(r));
    }
    if (requests.empty()) return 0;
    for (auto& r : requests) {
        r.draw = true;
        r.maximumSize = smallest + smallest / 3;
        textSlots.RenderSlot(r);
    }
    return smallest;
}
