#include "platform/picture_library.h"
#include "core/fnv_hash.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <future>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr double kPi = std::numbers::pi;

// The background of the pieces that are drawn with a transparent colour: a
// dark colour the artwork never uses, so that the soft edges of a shape blend
// toward a dark outline rather than a coloured fringe.
constexpr QRgb kKey = 0xFF0C0A0E;

// A small fixed generator: the pictures come out the same on every start.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    double unit() { return static_cast<double>(next() & 0xFFFF) / 65535.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

QImage canvas(QRgb fill)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Rounds half away from zero like lround, without the library call: the
// grounds call it for every channel of every pixel.
int clampByte(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v + 0.5); }

QRgb mix(QRgb a, QRgb b, double t)
{
    return qRgb(clampByte(qRed(a) + (qRed(b) - qRed(a)) * t), clampByte(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                clampByte(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

QRgb shade(QRgb c, double delta)
{
    return qRgb(clampByte(qRed(c) + delta), clampByte(qGreen(c) + delta), clampByte(qBlue(c) + delta));
}

// Smooth noise that repeats with the tile, so a tile made of it has no
// seams: a sum of waves with whole numbers of periods across the tile. Each
// wave is split into a row and a column factor, so no sine is taken per pixel.
class PeriodicNoise {
public:
    PeriodicNoise(Dice& dice, int count, int maxK, double amplitude, int width, int height)
        : width_(width), height_(height)
    {
        for (int i = 0; i < count; ++i) {
            const int kx = dice.below(2 * maxK + 1) - maxK;
            const int ky = 1 + dice.below(maxK);
            const double a = amplitude * (0.5 + dice.unit()) / (1 + std::abs(kx) + ky);
            const double phase = dice.unit() * 2 * kPi;
            for (int x = 0; x < width; ++x) {
                const double t = 2 * kPi * kx * x / width + phase;
                colSin_.push_back(a * std::sin(t));
                colCos_.push_back(a * std::cos(t));
            }
            for (int y = 0; y < height; ++y) {
                const double t = 2 * kPi * ky * y / height;
                rowSin_.push_back(std::sin(t));
                rowCos_.push_back(std::cos(t));
            }
        }
        waves_ = count;
    }

    // sin(a + b) = sin a cos b + cos a sin b, summed over the waves.
    double at(int x, int y) const
    {
        double v = 0;
        for (int i = 0; i < waves_; ++i) {
            const std::size_t cx = static_cast<std::size_t>(i * width_ + x);
            const std::size_t cy = static_cast<std::size_t>(i * height_ + y);
            v += colSin_[cx] * rowCos_[cy] + colCos_[cx] * rowSin_[cy];
        }
        return v;
    }

private:
    int width_, height_, waves_ = 0;
    std::vector<double> colSin_, colCos_, rowSin_, rowCos_;
};

// Paints each pixel of the rectangle with f(x, y) in the rectangle's own
// coordinates. A rectangle reaching past the picture (the key face's cut ends
// one row below it) is painted only where the picture is.
template <typename F>
void perPixel(QImage& image, const QRect& r, F f)
{
    const QRect inside = r.intersected(image.rect());
    for (int y = inside.top() - r.top(); y <= inside.bottom() - r.top(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(r.top() + y)) + r.left();
        for (int x = inside.left() - r.left(); x <= inside.right() - r.left(); ++x) row[x] = f(x, y);
    }
}

// A vertical gradient with soft seamless noise over it (none for 0).
void ground(QImage& image, const QRect& r, QRgb top, QRgb bottom, std::uint32_t seed, double noise)
{
    Dice dice(seed);
    const PeriodicNoise waves(dice, 8, 3, noise, r.width(), r.height());
    perPixel(image, r, [&](int x, int y) {
        const QRgb base = mix(top, bottom, y / double(r.height()));
        return noise == 0 ? base : shade(base, waves.at(x, y));
    });
}

QPointF somewhereIn(Dice& dice, const QRect& r)
{
    const double x = r.left() + dice.unit() * r.width();
    return {x, r.top() + dice.unit() * r.height()};
}

QPainter& prepared(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    return p;
}

QFont boldFont(int pixels, const char* family = "DejaVu Sans")
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A glossy rounded button: a vertical gradient, a dark rim and a soft light
// over its upper half.
void glossyButton(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor rim)
{
    const double radius = std::min(r.width(), r.height()) * 0.42;
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, top);
    body.setColorAt(1, bottom);
    p.setPen(QPen(rim, 2.2));
    p.setBrush(body);
    p.drawRoundedRect(r, radius, radius);
    const QRectF shine(r.left() + r.width() * 0.1, r.top() + r.height() * 0.08, r.width() * 0.8, r.height() * 0.45);
    QLinearGradient light(shine.topLeft(), shine.bottomLeft());
    light.setColorAt(0, QColor(255, 255, 255, 150));
    light.setColorAt(1, QColor(255, 255, 255, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRoundedRect(shine, radius * 0.8, radius * 0.8);
}

void raisedText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor face, QColor shadow)
{
    p.setFont(font);
    p.setPen(shadow);
    p.drawText(r.translated(1.5, 1.5), Qt::AlignCenter, text);
    p.setPen(face);
    p.drawText(r, Qt::AlignCenter, text);
}

// A check mark as a thick rounded stroke.
void checkMark(QPainter& p, const QPointF& at, double size, QColor colour, double width)
{
    QPainterPath path;
    path.moveTo(at + QPointF(-0.45 * size, 0.0));
    path.lineTo(at + QPointF(-0.12 * size, 0.32 * size));
    path.lineTo(at + QPointF(0.5 * size, -0.38 * size));
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// ---- Picture 0: the OK button, the exit question art, the parchment and
// the rolled wall pattern of the program background.

void okButton(QPainter& p, const QRect& cut, bool on)
{
    const QRectF body(cut.left() + 4, cut.top() + 6, 92, 64);
    QRectF glow = body.adjusted(-3, -3, 3, 3);
    if (on) {
        QRadialGradient halo(glow.center(), glow.width() / 2);
        halo.setColorAt(0.7, QColor(160, 255, 150, 120));
        halo.setColorAt(1.0, QColor(160, 255, 150, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(glow, 30, 30);
        glossyButton(p, body, QColor(120, 230, 110), QColor(20, 130, 40), QColor(20, 70, 30));
        checkMark(p, QPointF(body.left() + 21, body.center().y() + 3), 18, QColor(255, 255, 255), 5);
        raisedText(p, body.adjusted(34, 0, -2, 0), QStringLiteral("OK"), boldFont(27), Qt::white, QColor(10, 70, 20));
    } else {
        glossyButton(p, body, QColor(200, 200, 205), QColor(120, 120, 130), QColor(60, 60, 70));
        checkMark(p, QPointF(body.left() + 21, body.center().y() + 3), 18, QColor(150, 150, 158), 5);
        raisedText(p, body.adjusted(34, 0, -2, 0), QStringLiteral("OK"), boldFont(27), QColor(225, 225, 230),
                   QColor(90, 90, 100));
    }
}

// A small screen on a stand; the program draws thumbnails into the screens.
void monitor(QPainter& p, const QRectF& screen)
{
    const QRectF bezel = screen.adjusted(-5, -5, 5, 5);
    QLinearGradient metal(bezel.topLeft(), bezel.bottomLeft());
    metal.setColorAt(0, QColor(200, 205, 220));
    metal.setColorAt(1, QColor(95, 100, 120));
    p.setPen(QPen(QColor(40, 42, 60), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(bezel, 5, 5);
    QPainterPath stand;
    const double cx = bezel.center().x();
    stand.moveTo(cx - 7, bezel.bottom());
    stand.lineTo(cx + 7, bezel.bottom());
    stand.lineTo(cx + 14, bezel.bottom() + 9);
    stand.lineTo(cx - 14, bezel.bottom() + 9);
    stand.closeSubpath();
    p.drawPath(stand);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(70, 110, 170));
    glass.setColorAt(1, QColor(20, 30, 70));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawRect(screen);
}

void exitArt(QPainter& p, const QRect& cut)
{
    const QPointF o = cut.topLeft();
    // Where the title card puts the two thumbnails, relative to the art.
    monitor(p, QRectF(o + QPointF(7, 5), QSizeF(70, 54)));
    monitor(p, QRectF(o + QPointF(115, 7), QSizeF(67, 52)));
    // A question over an arrow from the program's screen to the desktop.
    QPainterPath arc;
    arc.moveTo(o + QPointF(83, 52));
    arc.quadTo(o + QPointF(96, 60), o + QPointF(105, 52));
    p.setPen(QPen(QColor(255, 190, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(o + QPointF(113, 46));
    head.lineTo(o + QPointF(100, 47));
    head.lineTo(o + QPointF(107, 57));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 40));
    p.drawPath(head);
    const QPointF centre = o + QPointF(96, 24);
    QRadialGradient bubble(centre + QPointF(-4, -5), 16);
    bubble.setColorAt(0, QColor(255, 250, 200));
    bubble.setColorAt(1, QColor(255, 200, 60));
    p.setPen(QPen(QColor(120, 70, 10), 1.5));
    p.setBrush(bubble);
    p.drawEllipse(centre, 14, 14);
    raisedText(p, QRectF(centre - QPointF(15, 16), QSizeF(30, 32)), QStringLiteral("?"), boldFont(22),
               QColor(150, 60, 0), QColor(255, 255, 255));
}

// Warm paper with soft blotches and fine fibres; seamless when tiled.
void parchment(QImage& image, const QRect& r)
{
    Dice dice(11);
    const PeriodicNoise noise(dice, 14, 4, 17.0, r.width(), r.height());
    std::vector<double> grain(static_cast<std::size_t>(r.width() * r.height()));
    for (auto& g : grain) g = dice.unit() - 0.5;
    perPixel(image, r, [&](int x, int y) {
        const double blotch = noise.at(x, y);
        // Fibres: grain smoothed along the row, wrapping at the tile's edge.
        const auto at = [&](int dx) {
            const int xx = (x + dx + r.width()) % r.width();
            return grain[static_cast<std::size_t>(y * r.width() + xx)];
        };
        const double fibre = (at(-2) + 2 * at(-1) + 3 * at(0) + 2 * at(1) + at(2)) / 9.0;
        const double v = blotch + fibre * 16.0;
        return qRgb(clampByte(238 + v), clampByte(222 + v * 0.95), clampByte(178 + v * 0.8));
    });
}

// The rolled wall pattern of the program background: a lilac ground with a
// soft embossed diamond-and-leaf figure of a paint roller; seamless.
void rolledWall(QImage& image, const QRect& r)
{
    Dice dice(23);
    const PeriodicNoise noise(dice, 10, 3, 10.0, r.width(), r.height());
    const QRgb ground = qRgb(168, 156, 204);
    perPixel(image, r, [&](int x, int y) {
        const double u = x / double(r.width()), v = y / double(r.height());
        // Two leaves per tile along a diamond lattice, lit from the upper left.
        const double d1 = std::sin(2 * kPi * (u + v)), d2 = std::sin(2 * kPi * (u - v));
        const double figure = std::pow(std::abs(d1 * d2), 0.6);
        const double rim = std::cos(2 * kPi * (u + v)) * std::cos(2 * kPi * (u - v));
        const double light = figure * 22.0 + rim * 6.0 + noise.at(x, y);
        return shade(mix(ground, qRgb(196, 186, 226), figure * 0.6), light - 8.0);
    });
}

QImage picture0()
{
    QImage image = canvas(kKey);
    parchment(image, pictures::kParchmentTile.rect);
    rolledWall(image, pictures::kRollTile.rect);
    QPainter p(&image);
    prepared(p);
    okButton(p, pictures::kOkOn.rect, true);
    okButton(p, pictures::kOkOff.rect, false);
    exitArt(p, pictures::kExitArt.rect);
    return image;
}

// ---- Picture 1: the skip button, the about window's art and the spring
// background.

void skipButton(QPainter& p, const QRect& cut, int look)
{
    const QRectF body(cut.left() + 3, cut.top() + 3, 49, 27);
    static const QColor kTop[] = {QColor(120, 180, 255), QColor(200, 170, 240), QColor(205, 205, 210)};
    static const QColor kBottom[] = {QColor(30, 80, 200), QColor(110, 70, 160), QColor(135, 135, 145)};
    static const QColor kRim[] = {QColor(15, 40, 110), QColor(60, 30, 90), QColor(70, 70, 80)};
    static const QColor kSign[] = {QColor(255, 255, 255), QColor(250, 235, 255), QColor(175, 175, 182)};
    glossyButton(p, body, kTop[look], kBottom[look], kRim[look]);
    // Two chevrons: "go past this task".
    QPen pen(kSign[look], 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = body.center();
    for (double dx : {-7.0, 3.0}) {
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(dx - 3, -7));
        chevron.lineTo(c + QPointF(dx + 4, 0));
        chevron.lineTo(c + QPointF(dx - 3, 7));
        p.drawPath(chevron);
    }
    if (look == 1) {
        // Used: a small seal in the corner.
        p.setPen(QPen(QColor(60, 30, 90), 1));
        p.setBrush(QColor(255, 210, 80));
        p.drawEllipse(QPointF(body.right() - 7, body.top() + 7), 4.5, 4.5);
    }
}

void blossom(QPainter& p, const QPointF& at, double r, QColor petal, QColor heart)
{
    p.setPen(QPen(petal.darker(125), 0.8));
    p.setBrush(petal);
    for (int k = 0; k < 5; ++k) {
        const double t = k * 2 * kPi / 5 - kPi / 2;
        p.drawEllipse(at + QPointF(std::cos(t), std::sin(t)) * r * 0.62, r * 0.5, r * 0.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(heart);
    p.drawEllipse(at, r * 0.28, r * 0.28);
}

void aboutArt(QPainter& p, const QRect& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(150, 200, 255));
    sky.setColorAt(0.65, QColor(225, 240, 255));
    sky.setColorAt(1, QColor(140, 200, 110));
    p.fillRect(r, sky);
    // An open book with a growing flower: learning bears fruit.
    const QPointF base(r.center().x(), r.bottom() - 22);
    p.setPen(QPen(QColor(40, 110, 40), 2.5));
    p.drawLine(base + QPointF(0, -6), base + QPointF(0, -58));
    p.setBrush(QColor(90, 180, 80));
    p.setPen(QPen(QColor(40, 110, 40), 1));
    p.drawEllipse(QRectF(base + QPointF(0, -38), QSizeF(16, 8)));
    p.drawEllipse(QRectF(base + QPointF(-16, -30), QSizeF(16, 8)));
    blossom(p, base + QPointF(0, -64), 14, QColor(255, 210, 80), QColor(230, 110, 30));
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(base);
        page.cubicTo(base + QPointF(side * 12, -8), base + QPointF(side * 26, -8), base + QPointF(side * 36, -3));
        page.lineTo(base + QPointF(side * 36, 12));
        page.cubicTo(base + QPointF(side * 26, 7), base + QPointF(side * 12, 7), base + QPointF(0, 14));
        page.closeSubpath();
        p.setPen(QPen(QColor(70, 60, 120), 1.4));
        p.setBrush(QColor(255, 252, 240));
        p.drawPath(page);
        p.setPen(QPen(QColor(170, 165, 200), 0.8));
        for (int line = 0; line < 3; ++line)
            p.drawLine(base + QPointF(side * 6, 2 + 3 * line), base + QPointF(side * 30, 2 + 3 * line));
    }
}

// Spring: a soft pink-to-green ground with scattered apple blossoms.
void springGround(QImage& image, const QRect& r) { ground(image, r, qRgb(255, 214, 228), qRgb(214, 246, 196), 37, 14.0); }

void springBlossoms(QPainter& p, const QRect& r)
{
    Dice dice(41);
    p.setClipRect(r);
    for (int i = 0; i < 26; ++i) {
        const QPointF at = somewhereIn(dice, r);
        const double size = 5 + dice.unit() * 7;
        const QColor petal = i % 3 == 0 ? QColor(255, 255, 255, 200) : QColor(255, 180, 205, 200);
        blossom(p, at, size, petal, QColor(250, 220, 90, 220));
    }
    p.setClipping(false);
}

QImage picture1()
{
    QImage image = canvas(kKey);
    springGround(image, pictures::kSpringDiagram.rect);
    QPainter p(&image);
    prepared(p);
    aboutArt(p, pictures::kAboutArt.rect);
    skipButton(p, pictures::kSkipActive.rect, 0);
    skipButton(p, pictures::kSkipUsed.rect, 1);
    skipButton(p, pictures::kSkipInactive.rect, 2);
    springBlossoms(p, pictures::kSpringDiagram.rect);
    return image;
}

// ---- Picture 2: the emblem (also the mode icon's background), the OK
// button of the finished run and the key face of the symbol keyboard.

void laurel(QPainter& p, const QPointF& centre, double radius, int side)
{
    p.setPen(QPen(QColor(60, 110, 40), 1));
    for (int k = 0; k < 9; ++k) {
        const double t = kPi / 2 + side * (0.35 + k * 0.24);
        const QPointF at = centre + QPointF(std::cos(t), std::sin(t)) * radius;
        p.save();
        p.translate(at);
        p.rotate(t * 180 / kPi + side * 35);
        QLinearGradient leaf(QPointF(0, -4), QPointF(0, 4));
        leaf.setColorAt(0, QColor(150, 210, 100));
        leaf.setColorAt(1, QColor(60, 140, 50));
        p.setBrush(leaf);
        p.drawEllipse(QRectF(-9, -3.8, 18, 7.6));
        p.restore();
    }
}

void emblem(QPainter& p, const QRect& cut)
{
    const QPointF c(cut.left() + cut.width() / 2.0, cut.top() + 72);
    laurel(p, c, 62, -1);
    laurel(p, c, 62, 1);
    QRadialGradient disc(c + QPointF(-14, -16), 62);
    disc.setColorAt(0, QColor(255, 250, 210));
    disc.setColorAt(0.7, QColor(250, 200, 80));
    disc.setColorAt(1, QColor(200, 130, 30));
    p.setPen(QPen(QColor(120, 70, 20), 2.5));
    p.setBrush(disc);
    p.drawEllipse(c, 50, 50);
    p.setPen(QPen(QColor(255, 240, 190), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 43, 43);
    // The flower of progress over an open book.
    for (int k = 0; k < 8; ++k) {
        const double t = k * kPi / 4;
        QRadialGradient petal(c + QPointF(std::cos(t), std::sin(t)) * 14 + QPointF(0, -8), 10);
        petal.setColorAt(0, QColor(255, 255, 200));
        petal.setColorAt(1, QColor(120, 170, 255));
        p.setPen(QPen(QColor(64, 64, 128), 1));
        p.setBrush(petal);
        p.drawEllipse(c + QPointF(std::cos(t), std::sin(t)) * 14 + QPointF(0, -8), 8, 8);
    }
    p.setBrush(QColor(255, 130, 60));
    p.drawEllipse(c + QPointF(0, -8), 7, 7);
    for (int side : {-1, 1}) {
        QPainterPath page;
        const QPointF b = c + QPointF(0, 30);
        page.moveTo(b);
        page.cubicTo(b + QPointF(side * 10, -7), b + QPointF(side * 22, -7), b + QPointF(side * 30, -3));
        page.lineTo(b + QPointF(side * 30, 9));
        page.cubicTo(b + QPointF(side * 22, 5), b + QPointF(side * 10, 5), b + QPointF(0, 11));
        page.closeSubpath();
        p.setPen(QPen(QColor(90, 50, 20), 1.2));
        p.setBrush(QColor(255, 253, 240));
        p.drawPath(page);
    }
    // A ribbon across the foot of the wreath.
    QPainterPath ribbon;
    const QPointF f = c + QPointF(0, 62);
    ribbon.moveTo(f + QPointF(-34, -6));
    ribbon.quadTo(f + QPointF(0, 4), f + QPointF(34, -6));
    ribbon.lineTo(f + QPointF(30, 6));
    ribbon.quadTo(f + QPointF(0, 14), f + QPointF(-30, 6));
    ribbon.closeSubpath();
    p.setPen(QPen(QColor(110, 20, 30), 1.2));
    p.setBrush(QColor(210, 50, 60));
    p.drawPath(ribbon);
}

void keyFace(QImage& image, const QRect& r)
{
    // Only the upper left 40 x 40 is used, repeated side by side: a vertical
    // gradient with a faint brushed grain that repeats every 40 columns.
    Dice dice(53);
    std::vector<double> grain(40);
    for (auto& g : grain) g = dice.unit() - 0.5;
    perPixel(image, r, [&](int x, int y) {
        const double t = (y % 40) / 39.0;
        const QRgb base = mix(qRgb(250, 248, 255), qRgb(198, 190, 230), t);
        return shade(base, grain[static_cast<std::size_t>(x % 40)] * 8.0 + (y % 40 == 0 ? 6 : 0));
    });
}

QImage picture2()
{
    QImage image = canvas(kKey);
    keyFace(image, pictures::kKeyFaceTile.rect);
    QPainter p(&image);
    prepared(p);
    emblem(p, pictures::kEmblem.rect);
    const QRect ok = pictures::kOkFinished.rect;
    const QRectF body(ok.left() + 4, ok.top() + 6, 92, 64);
    glossyButton(p, body, QColor(255, 225, 120), QColor(215, 140, 20), QColor(110, 60, 10));
    return image;
}

// ---- Picture 3: the logo tiles of the title window, one letter each.

void logoTile(QPainter& p, const QRect& r, const QString& letter, int row, int j)
{
    // Upper row: warm glazed tiles; lower row: cool ones.
    const int hue = row == 0 ? 20 + 7 * j : 200 + 9 * j;
    QLinearGradient face(r.topLeft(), r.bottomRight());
    face.setColorAt(0, QColor::fromHsv(hue, 90, 255));
    face.setColorAt(1, QColor::fromHsv(hue, 230, 190));
    p.fillRect(r, face);
    p.setPen(QPen(QColor::fromHsv(hue, 60, 255), 2));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(QPen(QColor::fromHsv(hue, 255, 110), 2));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    raisedText(p, QRectF(r).adjusted(0, 2, 0, 0), letter, boldFont(30, "DejaVu Serif"), QColor(255, 255, 245),
               QColor::fromHsv(hue, 255, 90));
}

QImage picture3()
{
    QImage image = canvas(qRgb(235, 235, 240));
    QPainter p(&image);
    prepared(p);
    const QString word = QStringLiteral("ЗНАННЯ");
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j < 6; ++j) logoTile(p, pictures::logoTile(j, row).rect, word.mid(j, 1), row, j);
    return image;
}

// ---- Pictures 4 to 6: the theme backgrounds, also the faces of the cards,
// so light and quiet enough for navy text on them.

void seaScene(QImage& image, const QRect& r)
{
    Dice dice(61);
    const PeriodicNoise noise(dice, 9, 3, 8.0, r.width(), r.height());
    perPixel(image, r, [&](int x, int y) {
        const double t = y / double(r.height());
        const double crest = std::sin(2 * kPi * (x / 40.0 + 2.0 * std::sin(y / 9.0) / 10.0) + y / 6.0);
        const QRgb water = mix(qRgb(210, 236, 255), qRgb(120, 180, 235), t);
        return shade(water, crest * 7.0 + noise.at(x, y));
    });
}

void roseGround(QImage& image, const QRect& r)
{
    perPixel(image, r, [&](int x, int y) {
        const double t = (x + y) / double(r.width() + r.height());
        return mix(qRgb(255, 228, 240), qRgb(248, 196, 224), t);
    });
}

void roses(QPainter& p, const QRect& r)
{
    p.setClipRect(r);
    Dice dice(67);
    for (int i = 0; i < 14; ++i) {
        const QPointF at = somewhereIn(dice, r);
        const double size = 7 + dice.unit() * 8;
        QRadialGradient rose(at, size);
        rose.setColorAt(0, QColor(255, 140, 180, 200));
        rose.setColorAt(1, QColor(255, 200, 225, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(rose);
        p.drawEllipse(at, size, size);
        p.setPen(QPen(QColor(220, 90, 140, 160), 1.2));
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k <= 3; ++k) p.drawArc(QRectF(at.x() - k * 2.2, at.y() - k * 2.2, k * 4.4, k * 4.4), k * 700, 4000);
    }
    p.setClipping(false);
}

void firGround(QImage& image, const QRect& r) { ground(image, r, qRgb(236, 248, 232), qRgb(196, 228, 196), 0, 0); }

void firTwigs(QPainter& p, const QRect& r)
{
    p.setClipRect(r);
    Dice dice(71);
    // Fir twigs: a stem with paired needles.
    for (int i = 0; i < 9; ++i) {
        const QPointF at = somewhereIn(dice, r);
        const double angle = dice.unit() * 2 * kPi;
        const QPointF dir(std::cos(angle), std::sin(angle));
        const QPointF normal(-dir.y(), dir.x());
        p.setPen(QPen(QColor(120, 90, 60, 150), 1.4));
        p.drawLine(at, at + dir * 40);
        p.setPen(QPen(QColor(60, 140, 80, 150), 1.1));
        for (int k = 1; k < 10; ++k) {
            const QPointF on = at + dir * (k * 4.0);
            const double len = 9 - k * 0.5;
            p.drawLine(on, on + (dir * 0.6 + normal) * len * 0.6);
            p.drawLine(on, on + (dir * 0.6 - normal) * len * 0.6);
        }
    }
    p.setClipping(false);
}

void rainGround(QImage& image, const QRect& r) { ground(image, r, qRgb(226, 232, 236), qRgb(196, 206, 204), 0, 0); }

void rainDrops(QPainter& p, const QRect& r)
{
    p.setClipRect(r);
    Dice dice(79);
    for (int i = 0; i < 70; ++i) {
        const QPointF at = somewhereIn(dice, r);
        const double len = 6 + dice.unit() * 10;
        p.setPen(QPen(QColor(120, 140, 160, 120), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, at + QPointF(-len * 0.25, len));
    }
    for (int i = 0; i < 6; ++i) {
        const QPointF at = somewhereIn(dice, r);
        p.setPen(QPen(QColor(130, 150, 170, 110), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 7.0, 2.5);
        p.drawEllipse(at, 12.0, 4.0);
    }
    p.setClipping(false);
}

void pumpkin(QPainter& p, const QPointF& at, double size)
{
    p.setPen(QPen(QColor(200, 110, 20, 150), 1.2));
    for (int k = -2; k <= 2; ++k) {
        QRadialGradient body(at + QPointF(k * size * 0.22 - size * 0.1, -size * 0.15), size * 0.6);
        body.setColorAt(0, QColor(255, 214, 140, 170));
        body.setColorAt(1, QColor(250, 160, 60, 170));
        p.setBrush(body);
        p.drawEllipse(at + QPointF(k * size * 0.22, 0), size * (0.42 - std::abs(k) * 0.06), size * 0.5);
    }
    p.setPen(QPen(QColor(110, 130, 50, 170), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(0, -size * 0.45), at + QPointF(size * 0.08, -size * 0.65));
}

void pumpkinGround(QImage& image, const QRect& r)
{
    Dice dice(83);
    const PeriodicNoise noise(dice, 8, 3, 8.0, r.width(), r.height());
    // The shade runs down and back up again, so that the card texture tiled
    // over a tall card shows no seam between the tiles.
    perPixel(image, r, [&](int x, int y) {
        const double t = (1 - std::cos(2 * kPi * y / r.height())) / 2;
        return shade(mix(qRgb(255, 244, 214), qRgb(250, 222, 160), t), noise.at(x, y));
    });
}

void pumpkinPatch(QPainter& p, const QRect& r)
{
    Dice dice(89);
    p.setClipRect(r);
    // A pumpkin cut by an edge of the tile goes on at the opposite edge.
    for (int i = 0; i < 11; ++i) {
        const QPointF at = somewhereIn(dice, r);
        const double size = 16 + dice.unit() * 14;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) pumpkin(p, at + QPointF(dx * r.width(), dy * r.height()), size);
    }
    // Curling tendrils.
    p.setPen(QPen(QColor(140, 150, 60, 120), 1.3));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 10; ++i) {
        const QPointF at = somewhereIn(dice, r);
        QPainterPath curl;
        curl.moveTo(at);
        for (int k = 1; k <= 24; ++k) {
            const double t = k * 0.35;
            curl.lineTo(at + QPointF(std::cos(t), std::sin(t)) * (2 + k * 0.5));
        }
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) p.drawPath(curl.translated(dx * r.width(), dy * r.height()));
    }
    p.setClipping(false);
}

QImage picture4()
{
    QImage image = canvas(qRgb(230, 236, 244));
    seaScene(image, pictures::kSeaDiagram.rect);
    roseGround(image, pictures::kRoseDiagram.rect);
    QPainter p(&image);
    prepared(p);
    roses(p, pictures::kRoseDiagram.rect);
    return image;
}

QImage picture5()
{
    QImage image = canvas(qRgb(230, 240, 230));
    rainGround(image, pictures::kRainDiagram.rect);
    firGround(image, pictures::kFirDiagram.rect);
    QPainter p(&image);
    prepared(p);
    rainDrops(p, pictures::kRainDiagram.rect);
    firTwigs(p, pictures::kFirDiagram.rect);
    return image;
}

QImage picture6()
{
    QImage image = canvas(qRgb(252, 236, 200));
    const QRect all(0, 0, kWidth, kHeight);
    pumpkinGround(image, all);
    QPainter p(&image);
    prepared(p);
    pumpkinPatch(p, all);
    return image;
}

} // namespace

void GetPicturesList(PictureList& list)
{
    list.width = kWidth;
    list.height = kHeight;
    // The seven pictures owe each other nothing: each is painted on a thread
    // of its own, and the first start of an account waits for the longest.
    std::vector<std::future<QImage>> painted;
    for (QImage (*paint)() : {picture0, picture1, picture2, picture3, picture4, picture5, picture6})
        painted.push_back(std::async(std::launch::async, paint));
    list.pictures.clear();
    for (auto& picture : painted) list.pictures.push_back(picture.get());
}

unsigned long long pictureListBuild()
{
    // Any change to the painting recompiles this file and so changes the stamp.
    constexpr const char* kStamp = __DATE__ " " __TIME__;
    return fnv1a(kStamp, std::strlen(kStamp));
}

QImage pieceOf(const PictureList& list, const PictureCut& cut)
{
    QImage out(cut.rect.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    if (cut.picture < 0 || static_cast<std::size_t>(cut.picture) >= list.pictures.size()) return out;
    const QImage& source = list.pictures[static_cast<std::size_t>(cut.picture)];
    // A rectangle reaching past the picture is filled with its lower-left
    // colour, so that a transparent cut leaves the overhang out too.
    const QPoint lowerLeft(std::clamp(cut.rect.left(), 0, source.width() - 1),
                           std::clamp(cut.rect.bottom(), 0, source.height() - 1));
    out.fill(source.pixel(lowerLeft));
    const QRect inside = cut.rect.intersected(source.rect());
    QPainter p(&out);
    p.drawImage(inside.topLeft() - cut.rect.topLeft(), source, inside);
    return out;
}
