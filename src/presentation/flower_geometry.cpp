/*
 * Places the petals of the flower diagram and tests clicks against them. flowerGeometry fixes
 * radius, centre and anchors for one task count and scale; petalAt then works on those stored
 * values, tripling window coordinates to match the layer.
 */
#include "presentation/flower_geometry.h"
#include "core/rounding.h"

#include <cmath>
#include <numbers>

int flowerBaseRadius(int n)
{
    if (n <= 9) return 45;
    if (n <= 15) return 50;
    if (n <= 31) return 55;
    if (n <= 40) return 60;
    return 65;
}

double FlowerGeometry::petalAngle() const { return 2 * std::numbers::pi / n; }
int FlowerGeometry::halfWidth() const { return R(std::sin(petalAngle() / 2) * radius); }
int FlowerGeometry::discRadius() const { return R(4.0 * radius / 5); }

FlowerGeometry flowerGeometry(int n, double sx, double sy, double s)
{
    FlowerGeometry g;
    g.n = n < 1 ? 1 : n;
    g.sx = sx;
    g.sy = sy;
    g.s = s;
    // Rounded before tripling, so the radius stays a multiple of 3: 12 tasks at s = 1.5 give 3 *
    // 75 = 225.
    g.radius = 3 * R(flowerBaseRadius(g.n) * s);
    g.cx = 450 * sx;
    g.cy = 264 * sy;
    const double e = g.petalAngle();
    g.anchors.resize(static_cast<std::size_t>(g.n) + 1);
    for (int p = 1; p <= g.n; ++p) {
        // Half a step in, so four petals sit at 45, 135, 225 and 315 degrees.
        const double v = e / 2 + (p - 1) * e;
        g.anchors[static_cast<std::size_t>(p)] = {R(g.cx + g.radius * std::cos(v)), R(g.cy + g.radius * std::sin(v))};
    }
    return g;
}

int FlowerGeometry::petalAt(int x, int y) const
{
    const int X = 3 * x, Y = 3 * y;
    const int reach = R(std::sin(std::numbers::pi / n) * radius);
    int found = 0;
    // No early exit: where petals overlap, the later one wins.
    for (int p = 1; p <= n; ++p) {
        const LayerPoint a = anchors[static_cast<std::size_t>(p)];
        const double dx = X - a.x, dy = Y - a.y;
        if (R(std::sqrt(dx * dx + dy * dy)) < reach) found = p;
    }
    return found;
}

bool iconHit(int x, int y, double sx, double sy)
{
    return R(20 * sx) < x && x < R(60 * sx) && R(115 * sy) < y && y < R(155 * sy);
}

int nextProgressColourStep(int k) { return k >= 100 ? 0 : k + 25; }
