/*
 * Computes the outline of a mode's icon as whole-pixel vertices around a centre and then paints
 * it. modeIconShape picks one builder by mode; the builder places its vertices by angle and radius
 * and sets the colours, and the finished IconShape goes to drawModeIcon. Nothing is kept between
 * calls, so turning an icon means building its shape again with another angle. The triple flag of
 * the first step and the smooth flag of the second are separate arguments and have to be chosen as
 * opposites.
 */
#include "presentation/mode_icons.h"

#include "core/rounding.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The offset is rounded before the centre is added, so moving the centre shifts a shape without
// altering its outline.
struct Polar {
    QPoint centre;
    QPoint at(double t, double rho) const
    {
        return {centre.x() + R(rho * std::sin(t)), centre.y() + R(rho * std::cos(t))};
    }
};

// c rounded to whole pixels at single size, then tripled on the flower layer.
int sizeParameter(double design, double s, bool triple) { return (triple ? 3 : 1) * R(design * s); }

// Sixteen vertices lie π/8 apart. At s = 1 and single size c is 8, which gives radius 16 at
// vertices 1, 8 and 10, 12 at the notch (vertex 9) and about 18.7 elsewhere.
IconShape apple(const Polar& o, double s, double t0, int hints, bool triple)
{
    const double c = sizeParameter(8, s, triple);
    const double bite = (triple ? 9 : 3) * s;
    IconShape shape;
    QPoint notch;
    for (int i = 1; i <= 16; ++i) {
        const double t = t0 + (i - 1) * kPi / 8;
        double rho;
        if (i == 1 || i == 8 || i == 10) {
            rho = 2 * c;
        } else if (i == 9) {
            rho = 2 * (c - c / 4);
        } else {
            // The first hint pulls in vertices 4 and 5, the second also 13 and 14 on the other
            // side, from about 18.7 to 12.7 at s = 1. Further hints change nothing.
            const bool bitten = (hints >= 1 && (i == 4 || i == 5)) || (hints >= 2 && (i == 13 || i == 14));
            rho = 2 * (7 * c / 6 - (bitten ? bite : 0));
        }
        const QPoint p = o.at(t, rho);
        if (i == 9) notch = p;
        shape.polygon << p;
    }
    // Starting from the notch's own rounded pixel keeps the stem joined to the outline at every
    // angle.
    shape.stem = QLine(notch, o.at(t0 + kPi - kPi / 64, 2 * (c + c / 3)));
    shape.brush = QColor(0, 150, 0);
    shape.pen = QColor(64, 80, 32);
    return shape;
}

IconShape gear(const Polar& o, double s, double t0, bool triple)
{
    // Unlike in the other icons, the size stays a fraction here and rounding happens per vertex.
    const double c = (triple ? 24 : 8) * s;
    const double inner = 2 * (c - c / 4), outer = 2 * c;
    IconShape shape;
    double t = t0;
    for (int tooth = 0; tooth < 8; ++tooth) {
        shape.polygon << o.at(t, inner);
        t += kPi / 12;
        shape.polygon << o.at(t, inner);
        t += kPi / 32;
        shape.polygon << o.at(t, outer);
        // One tooth turns 119π/480 in all, so eight stop π/60 short of a full circle and the
        // polygon's closing edge spans the rest.
        t += 2 * kPi / 15 - kPi / 32;
        shape.polygon << o.at(t, outer);
        t += kPi / 32;
    }
    shape.brush = QColor(100, 100, 170);
    shape.pen = QColor(40, 40, 64);
    return shape;
}

// Points alternating between two radii, odd points (from 1) on the inner one.
QPolygon rays(const Polar& o, double t0, int points, double step, int inner, int outer)
{
    QPolygon polygon;
    for (int i = 1; i <= points; ++i) polygon << o.at(t0 + (i - 1) * step, i % 2 == 1 ? inner : outer);
    return polygon;
}

IconShape star(const Polar& o, double s, double t0, bool triple)
{
    const int c = sizeParameter(9, s, triple);
    IconShape shape;
    // c / 2 is an integer division: c = 9 gives radii 8 and 18, while the tripled c = 27 gives 26
    // and 54, so the inner radius is not exactly three times as large.
    shape.polygon = rays(o, t0, 10, kPi / 5, 2 * (c / 2), 2 * c);
    shape.brush = QColor(128, 100, 255);
    shape.pen = QColor(0, 0, 128);
    return shape;
}

IconShape crown(const Polar& o, double s, double t0, bool triple)
{
    const int c = sizeParameter(8, s, triple);
    // Each turn adds to the angle before it. From a start of 1.8π the first two vertices lie 0.2π
    // either side of straight down and form the base, and the fifth points straight up. At c = 8
    // the radii run 16, 16, 16, 8, 12, 8, 16.
    const struct {
        double turn;
        int rho;
    } steps[] = {{0, 2 * c},
                 {2 * kPi / 5, 2 * c},
                 {2 * kPi / 5, 2 * c},
                 {2 * kPi / 25, 2 * (c / 2)},
                 {8 * kPi / 25, 2 * (3 * c / 4)},
                 {8 * kPi / 25, 2 * (c / 2)},
                 {2 * kPi / 25, 2 * c}};
    IconShape shape;
    double t = t0;
    for (const auto& step : steps) {
        t += step.turn;
        shape.polygon << o.at(t, step.rho);
    }
    shape.brush = QColor(230, 50, 230);
    shape.pen = QColor(128, 0, 0);
    return shape;
}

IconShape sun(const Polar& o, double s, double t0, bool triple)
{
    const int c = sizeParameter(8, s, triple);
    IconShape shape;
    // Multiplying before the integer division matters, since 11 / 20 alone would be 0. c = 8 gives
    // 88 / 20 = 4, so an inner radius of 8, which the disc of radius 10 covers.
    shape.polygon = rays(o, t0, 18, kPi / 9, 2 * (11 * c / 20), 2 * c);
    shape.discRadius = sizeParameter(10, s, triple);
    shape.brush = QColor(255, 255, 128);
    shape.pen = QColor(255, 0, 0);
    return shape;
}

} // namespace

IconShape modeIconShape(TWorkMode mode, QPoint centre, double s, double angle, int freeHintsUsed, bool triple)
{
    const Polar o{centre};
    IconShape shape;
    switch (mode) {
    case TWorkMode::Hint:
        shape = apple(o, s, angle, freeHintsUsed, triple);
        break;
    case TWorkMode::Training:
        shape = gear(o, s, angle, triple);
        break;
    case TWorkMode::ControlWork:
        shape = star(o, s, angle, triple);
        break;
    case TWorkMode::Credit:
        shape = crown(o, s, angle, triple);
        break;
    default:
        shape = sun(o, s, angle, triple);
        break;
    }
    // The builders leave the centre unset, and drawModeIcon needs it for the disc.
    shape.centre = centre;
    return shape;
}

double iconStartAngle(TWorkMode mode) { return mode == TWorkMode::Credit ? 1.8 * kPi : 2 * kPi; }

QColor iconBlinkColour(TWorkMode mode)
{
    if (mode == TWorkMode::Training) return {0, 255, 255};
    if (mode == TWorkMode::ControlWork) return {255, 64, 0};
    return {255, 255, 0};
}

void drawModeIcon(QImage& target, const IconShape& shape, bool smooth)
{
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    // One pixel of outline at single size, three on the flower layer.
    const int pen = smooth ? 1 : 3;
    p.setPen(QPen(shape.pen, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shape.brush);
    p.drawPolygon(shape.polygon);
    if (shape.stem) {
        p.setPen(QPen(shape.pen, 2 * pen, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(*shape.stem);
    }
    // The disc comes last, with the polygon's brush still set, so that it hides the inner corners
    // of the rays.
    if (shape.discRadius > 0) {
        p.setPen(QPen(shape.pen, pen));
        p.drawEllipse(shape.centre, shape.discRadius, shape.discRadius);
    }
}
