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
        const int left = (big.width() - textCell(font, name).width()) / 2;
        QPainter p(&big);
        prepareLayerPainter(p);
        p.setFont(font);
        p.setPen(kShadow);
        drawTextAt(p, QPoint(left - kShadowShift, t.top - kShadowShift), name);
        p.setPen(kName);
        drawTextAt(p, QPoint(left, t.top), name);
    }
    return raster::reduce3x3(big);
}
