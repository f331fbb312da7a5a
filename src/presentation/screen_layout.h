// Where the main window and its windows lie on the screen: the window mode,
// the scale factors over the 800 x 600 design, and the design rectangles of
// the main screen scaled to pixels. Plain arithmetic, so it is tested
// without a screen.
#pragma once

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PixelRect&) const = default;
};

struct WindowModeOptions {
    bool fullScreen = true;    // "На весь екран"
    bool proportional = false; // "Пропорційно"
};

struct ScreenLayout {
    int screenWidth = 800, screenHeight = 600;
    bool fullScreen = false;   // the window covers the screen
    bool proportional = false;
    double sx = 1, sy = 1, s = 1;
    PixelRect window{0, 0, 800, 600};

    // A design rectangle of the main window, in pixels of the window.
    PixelRect scaled(int left, int top, int width, int height) const;
    int x(double designX) const; // round(x * sx)
    int y(double designY) const; // round(y * sy)
    int size(double design) const; // round(l * s): font sizes, radii
};

ScreenLayout layoutFor(int screenWidth, int screenHeight, WindowModeOptions options);

// The windows of the main screen.
struct MainScreenRects {
    PixelRect title;      // Image1
    PixelRect question;   // Image2
    PixelRect taskArea;   // Image3
    PixelRect clock;      // PaintBox1
    PixelRect diagram;    // PaintBox2
    PixelRect ok;         // Image10
    PixelRect skip;       // Image5
    PixelRect banner;     // Image4
    PixelRect menuStrip;  // Image6
    PixelRect formatCaption;
    PixelRect modeIcon;   // where a click on the diagram hits the mode icon
    // "Натисніть -->": the room that points at the mode icon without covering
    // anything a pupil clicks, between the OK button and the icon, as high
    // as the icon.
    PixelRect pressHint;
};

MainScreenRects mainScreenRects(const ScreenLayout& layout);

// The backdrop window behind the main window: the whole screen for a
// proportional window, a 12-pixel rounded border otherwise, none on an
// 800-pixel-wide screen.
struct BackdropPlacement {
    bool shown = false;
    bool coversScreen = false;
    PixelRect rect;
};
BackdropPlacement backdropFor(const ScreenLayout& layout);
// Whether the main window hides the backdrop whole, and whether the backdrop
// shows the desktop picture around the main window.
bool backdropBehindMain(const ScreenLayout& layout);
bool backdropShowsDesktop(const ScreenLayout& layout);
// Once the desktop is locked the backdrop covers the screen and draws this
// 840 x 640 frame around the 800 x 600 window: 20 pixels to either side, 30
// above and 10 below.
PixelRect lockedFrameFor(const ScreenLayout& layout);

// A picture of P x Q fitted into a box of W x H keeping its centre: the
// fitted side is taken from the box's other side, and where it would stick
// out the picture is shrunk by the overhang and centred along it.
PixelRect fitPicture(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);
