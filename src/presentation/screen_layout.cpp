/*
 * Turns a screen size and the window options into pixel rectangles. layoutFor comes first: it
 * picks the window and the scale factors, and the ScreenLayout it returns feeds the main screen
 * rectangles, the backdrop and the locked frame. Nothing is kept between calls, so a new screen
 * size or option means calling layoutFor again and deriving the rest anew. fitPicture stands apart
 * and needs no layout.
 */
#include "presentation/screen_layout.h"
#include "core/rounding.h"

#include <algorithm>
#include <cstdlib>

PixelRect ScreenLayout::scaled(int left, int top, int width, int height) const
{
    // Position and size are rounded separately, so right() may lie a pixel off the scaled right
    // edge.
    return {R(left * sx), R(top * sy), R(width * sx), R(height * sy)};
}

int ScreenLayout::x(double designX) const { return R(designX * sx); }
int ScreenLayout::y(double designY) const { return R(designY * sy); }
int ScreenLayout::size(double design) const { return R(design * s); }

ScreenLayout layoutFor(int screenWidth, int screenHeight, WindowModeOptions options)
{
    ScreenLayout l;
    l.screenWidth = screenWidth;
    l.screenHeight = screenHeight;
    // An 800-pixel-wide screen counts as full screen even with the option off.
    if (options.fullScreen || screenWidth == 800) {
        l.fullScreen = true;
        l.sx = screenWidth / 800.0;
        l.sy = screenHeight / 600.0;
        l.s = std::min(l.sx, l.sy);
        l.window = {0, 0, screenWidth, screenHeight};
        if (options.proportional) {
            l.proportional = true;
            // Both axes take the smaller factor: 1920 x 1080 gives min(2.4, 1.8) = 1.8, a 1440 x
            // 1080 window at left 240. Spare height stays below, as top is 0.
            l.sx = l.sy = l.s;
            const int w = R(800 * l.s), h = R(600 * l.s);
            l.window = {std::abs(screenWidth - w) / 2, 0, w, h};
        }
    } else {
        // The scale factors keep their default of 1 here.
        l.window = {screenWidth / 2 - 400, screenHeight / 2 - 300, 800, 600};
    }
    return l;
}

namespace {

// The OK button keeps the look's own 100 x 78 when the scaled size comes close.
int snap(int v, int target, int above)
{
    // For the width, 95 stays 95 but 96 and anything larger becomes 100.
    if (std::abs(v - target) <= 4 || v > above) return target;
    return v;
}

} // namespace

MainScreenRects mainScreenRects(const ScreenLayout& l)
{
    MainScreenRects r;
    r.title = l.scaled(408, 30, 370, 140);
    r.question = l.scaled(423, 374, 352, 192);
    r.taskArea = l.scaled(15, 25, 385, 545);
    r.clock = l.scaled(424, 201, 100, 100);
    r.diagram = l.scaled(545, 194, 227, 165);
    r.banner = l.scaled(532, 164, 245, 30);
    r.menuStrip = {0, 0, l.window.width, l.y(24)};
    r.formatCaption = l.scaled(528, 1, 120, 18);

    const int okWidth = snap(R(76 * l.s), 100, 95);
    const int okHeight = snap(R(59 * l.s), 78, 75);
    const int clockCentre = r.clock.left + r.clock.width / 2;
    const int gapMiddle = (r.clock.bottom() + r.question.top) / 2;
    r.ok = {clockCentre - okWidth / 2, gapMiddle - okHeight / 2, okWidth, okHeight};

    int skipWidth = l.x(40), skipHeight = l.y(20);
    if (okWidth == 100 && okHeight == 78) {
        skipWidth = 64;
        skipHeight = 27;
    }
    r.skip = {clockCentre - skipWidth / 2, l.y(172), skipWidth, skipHeight};
    // The size is the difference of two scaled edges, so it follows their rounding; at scale 1 the
    // icon is 39 x 39 at (566, 310).
    r.modeIcon = {r.diagram.left + l.x(20) + 1, r.diagram.top + l.y(115) + 1, l.x(60) - l.x(20) - 1,
                  l.y(155) - l.y(115) - 1};
    const int margin = std::max(2, l.size(3));
    r.pressHint = {r.ok.right() + margin, r.modeIcon.top, r.modeIcon.left - margin - (r.ok.right() + margin),
                   r.modeIcon.height};
    return r;
}

BackdropPlacement backdropFor(const ScreenLayout& l)
{
    BackdropPlacement b;
    if (l.screenWidth == 800) return b;
    b.shown = true;
    if (l.proportional) {
        b.coversScreen = true;
        b.rect = {0, 0, l.screenWidth, l.screenHeight};
        return b;
    }
    // Reaches past the 800 x 600 window by 12 pixels at each side, 30 above and 6 below.
    b.rect = {l.screenWidth / 2 - 412, l.screenHeight / 2 - 318 - 12, 824, 636};
    return b;
}

bool backdropBehindMain(const ScreenLayout& l)
{
    const PixelRect b = backdropFor(l).rect;
    const PixelRect& w = l.window;
    // Equal edges count as hidden, as for a proportional window on a 1024 x 768 screen.
    return w.left <= b.left && w.top <= b.top && w.right() >= b.right() && w.bottom() >= b.bottom();
}

bool backdropShowsDesktop(const ScreenLayout& l)
{
    const BackdropPlacement b = backdropFor(l);
    return b.shown && b.coversScreen && !backdropBehindMain(l);
}

PixelRect lockedFrameFor(const ScreenLayout& l) { return {l.window.left - 20, l.window.top - 30, 840, 640}; }

PixelRect fitPicture(int p, int q, int w, int h)
{
    if (p <= 0 || q <= 0 || w <= 0 || h <= 0) return {0, 0, 0, 0};
    if (p < q) { // portrait
        const int fitted = R(static_cast<double>(h) * p / q);
        if (fitted <= w) return {(w - fitted) / 2, 0, fitted, h};
        // The overhang comes off the height pixel for pixel, so proportions shift slightly: 300 x
        // 400 in 120 x 200 gives fitted 150, o 30 and a 120 x 170 picture at top 15.
        const int o = fitted - w;
        return {0, o / 2, w, h - o};
    }
    const int fitted = R(static_cast<double>(w) * q / p);
    if (fitted <= h) return {0, (h - fitted) / 2, w, fitted};
    const int o = fitted - h;
    return {o / 2, 0, w - o, h};
}
