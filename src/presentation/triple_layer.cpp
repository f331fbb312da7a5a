/*
 * Provides the pixel and text operations for pictures composed at triple size. Enlarging, keyed
 * overlaying and reducing all work on 32-bit RGB32 rows, so other formats are converted first. The
 * keyed reductions merge and reduce a strip of rows at a time in reused buffers, which spares a
 * full-size merged copy and leaves the source pictures unchanged. The text helpers place glyphs by
 * the top-left corner of their cell and restore the painter's state afterwards.
 */
#include "presentation/triple_layer.h"

#include "presentation/raster_toolkit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

// Builds one enlarged row and copies it to the two below. A null picture gives a null result,
// returned before any row is touched.
QImage tripled(const QImage& picture)
{
    const QImage src = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage out(src.width() * 3, src.height() * 3, QImage::Format_RGB32);
    if (out.isNull()) return out;
    const raster::ConstRows in = raster::rowsOf(src);
    const raster::Rows to = raster::rowsOf(out);
    for (int y = 0; y < in.height; ++y) {
        const std::uint32_t* from = in.row(y);
        std::uint32_t* row = to.row(3 * y);
        for (int x = 0; x < in.width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = from[x];
        std::copy(row, row + to.width, to.row(3 * y + 1));
        std::copy(row, row + to.width, to.row(3 * y + 2));
    }
    return out;
}

// Exactly three times the size, such as 100 x 40 to 300 x 120, goes through tripled(). The result
// is RGB32 on each path.
QImage stretchedTo(const QImage& picture, QSize size)
{
    if (picture.size() == size) return picture.convertToFormat(QImage::Format_RGB32);
    if (size.width() == 3 * picture.width() && size.height() == 3 * picture.height()) return tripled(picture);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
}

void overlayKeyed(QImage& base, const QImage& layer, QRgb key)
{
    raster::drawTransparent(base, base.rect(), layer, layer.rect(), key);
}

namespace {

// Rows are merged a few at a time into strips that stay in the cache, and
// each strip is reduced at once.
constexpr int kStripRows = 24;

// Returns either the picture itself or `converted`, so both must outlive the returned reference.
// Each call whose result is still in use needs its own `converted`.
const QImage& rgb32(const QImage& picture, QImage& converted)
{
    if (picture.format() == QImage::Format_RGB32) return picture;
    converted = picture.convertToFormat(QImage::Format_RGB32);
    return converted;
}

// A reusable buffer for up to kStripRows rows. The image from copyOf is a view of this buffer:
// drawing on it changes the buffer and not the source, and the next copyOf overwrites it. Two
// strips needed at once therefore take two objects.
class Strip {
public:
    explicit Strip(int width) : width_(width), pixels_(static_cast<std::size_t>(width) * kStripRows) {}

    QImage& copyOf(const QImage& picture, int top, int rows)
    {
        for (int y = 0; y < rows; ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(top + y));
            std::copy(from, from + width_, pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_);
        }
        image_ = QImage(reinterpret_cast<uchar*>(pixels_.data()), width_, rows, width_ * 4, QImage::Format_RGB32);
        return image_;
    }

private:
    int width_;
    std::vector<std::uint32_t> pixels_;
    QImage image_;
};

// A read-only view of some rows without copying. The picture must already be RGB32 and must stay
// alive and unchanged while the view is used.
QImage rowsAt(const QImage& picture, int top, int rows)
{
    return QImage(picture.constScanLine(top), picture.width(), rows, picture.bytesPerLine(), QImage::Format_RGB32);
}

void overlayAll(QImage& strip, const QImage& layer, QRgb key)
{
    raster::drawTransparent(strip, strip.rect(), layer, layer.rect(), key);
}

// (top over middle with topKey), then, when a bottom is given, that copy
// over the bottom with copyKey; each strip reduced into out.
QImage reduceStrips(const QImage* bottom, const QImage& middle, const QImage& top, QRgb topKey, QRgb copyKey)
{
    QImage out(middle.width() / 3, middle.height() / 3, QImage::Format_RGB32);
    if (out.isNull() || top.size() != middle.size() || (bottom && bottom->size() != middle.size())) return out;
    QImage c1, c2, c3;
    const QImage& m = rgb32(middle, c1);
    const QImage& t = rgb32(top, c2);
    const QImage* b = bottom ? &rgb32(*bottom, c3) : nullptr;
    Strip copy(m.width()), under(m.width());
    const raster::Rows o = raster::rowsOf(out);
    for (int y = 0; y < out.height(); y += kStripRows / 3) {
        // The last strip may be shorter: for 90 result rows y moves by 8, and at y = 88 only 6
        // source rows are left, giving 2. Source rows beyond a multiple of three are not read.
        const int rows = std::min(kStripRows, 3 * (out.height() - y));
        QImage& merged = copy.copyOf(m, 3 * y, rows);
        overlayAll(merged, rowsAt(t, 3 * y, rows), topKey);
        const QImage* result = &merged;
        // The merged strip becomes the upper layer here, so the face shows through wherever the
        // merge left the copy key, whether that came from the middle or the top picture.
        if (b) {
            QImage& face = under.copyOf(*b, 3 * y, rows);
            overlayAll(face, merged, copyKey);
            result = &face;
        }
        // Keeps the layout of the whole result and changes only the start and the height, so the
        // reduction writes directly into its rows.
        raster::Rows part = o;
        part.pixels = o.row(y);
        part.height = rows / 3;
        raster::reduce3x3(raster::rowsOf(*result), part);
    }
    return out;
}

} // namespace

QImage keyedReduction(const QImage& base, const QImage& layer, QRgb key)
{
    return reduceStrips(nullptr, base, layer, key, key);
}

QImage keyedReduction(const QImage& face, const QImage& base, const QImage& layer, QRgb layerKey, QRgb copyKey)
{
    return reduceStrips(&face, base, layer, layerKey, copyKey);
}

void prepareLayerPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// drawText takes the baseline, so the ascent moves the cell's top to the origin. Translating
// before rotating makes the given corner the pivot, and the minus sign is needed because Qt turns
// clockwise for positive angles.
void drawTextAt(QPainter& painter, QPoint topLeft, const QString& text, int tenths)
{
    const QFontMetrics metrics(painter.font());
    painter.save();
    painter.translate(topLeft);
    if (tenths != 0) painter.rotate(-tenths / 10.0);
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

void drawOutlinedTextAt(QPainter& painter, QPoint topLeft, const QString& text, const QColor& fill,
                        const QColor& outline, double width, int tenths)
{
    const QFontMetrics metrics(painter.font());
    QPainterPath path;
    path.addText(QPointF(0, metrics.ascent()), painter.font(), text);
    painter.save();
    // The glyphs are drawn as shapes here, which the text antialiasing hint does not smooth; layer
    // painters have shape antialiasing off, and restore() brings their setting back.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(topLeft);
    if (tenths != 0) painter.rotate(-tenths / 10.0);
    // The stroke lies centred on the glyph edge, and the fill drawn after it covers the inner
    // half. Of a width of 4.5, 2.25 stays visible outside; in the reverse order the outline would
    // eat into the letters.
    painter.strokePath(path, QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, fill);
    painter.restore();
}

// The width is the advance, not the extent of the ink, so a glyph that overhangs its cell can
// reach beyond it.
QSize textCell(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}
