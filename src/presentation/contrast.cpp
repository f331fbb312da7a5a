/*
 * Measures how far two colours stand apart in luminance and picks text colours by it. Both
 * readableOn and readableGrey try their candidates against a background through contrastRatio, and
 * meanColour reduces a picture to one such background colour. Nothing here keeps state between
 * calls.
 */
#include "presentation/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& c)
{
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Adding 0.05 keeps the divisor above 0: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor meanColour(const QImage& picture, QRect where)
{
    if (picture.isNull()) return Qt::white;
    const QRect r = (where.isEmpty() ? picture.rect() : where).intersected(picture.rect());
    if (r.isEmpty()) return Qt::white;
    // Every other pixel of every other row is plenty for a mean.
    long long red = 0, green = 0, blue = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
            ++n;
        }
    // n is at least 1, since the clipped rectangle holds its top left pixel.
    return QColor(static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n));
}

QColor readableOn(const QColor& background, const QColor& preferred, const QColor& other, double ratio)
{
    const double a = contrastRatio(preferred, background);
    if (a >= ratio) return preferred;
    return contrastRatio(other, background) > a ? other : preferred;
}

QColor readableGrey(const QColor& ground, double ratio)
{
    // The darker grey is tried first at each distance; d = 128 gives 0 and 256, and 256 is
    // skipped.
    for (int d = 0; d <= 128; ++d)
        for (const int level : {128 - d, 128 + d}) {
            if (level < 0 || level > 255) continue;
            const QColor grey(level, level, level);
            if (contrastRatio(grey, ground) >= ratio) return grey;
        }
    // Reached when neither black nor white meets the ratio; 0.18 is about the luminance at which
    // both contrast equally.
    return relativeLuminance(ground) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}
