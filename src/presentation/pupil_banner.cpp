#include "presentation/pupil_banner.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

namespace {

const QColor kShadow(224, 224, 255);
const QColor kName(80, 80, 80);
// The lavender copy stands this far up and to the left, on the triple picture.
constexpr int kShadowShift = 4;

// The name's letters once, as a mask: the mean gives their edges the
// smoothness, so they are drawn without antialiasing of their own, which at
// this size would cost several times more; both copies then come from it.
QImage letterMask(const QFont& font, const QString& name)
{
    const QSize cell = textCell(font, name);
    QImage mask(cell.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(Qt::black);
    drawTextAt(p, QPoint(0, 0), name);
    return mask;
}

// The mask's letters in one colour with their top left at `at`, clipped.
void paintMask(QImage& picture, const QImage& mask, QPoint at, const QColor& colour)
{
    const QRgb c = colour.rgb();
    const QRect area = QRect(at, mask.size()).intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y - at.y()));
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGreen(m[x - at.x()]) < 128) row[x] = c;
    }
}

} // namespace

BannerText bannerText(int nameLength, double sy)
{
    if (nameLength <= 14) return {20, 0};
    if (nameLength <= 17) return {16, 3 * R(3 * sy)};
    return {14, 3 * R(5 * sy)};
}

QImage BuildPupilBanner(const QImage& strip, const QString& name, const FontCatalogue& fonts, double s, double sy)
{
    if (strip.isNull()) return strip;
    QImage big = tripled(strip.convertToFormat(QImage::Format_RGB32));
    if (!name.isEmpty()) {
        const BannerText t = bannerText(static_cast<int>(name.size()), sy);
        const QFont font = fonts.font(QStringLiteral("Courier New"), 3 * R(t.size * s));
        const QImage mask = letterMask(font, name);
        const int left = (big.width() - mask.width()) / 2;
        paintMask(big, mask, QPoint(left - kShadowShift, t.top - kShadowShift), kShadow);
        paintMask(big, mask, QPoint(left, t.top), kName);
    }
    return raster::reduce3x3(big);
}
