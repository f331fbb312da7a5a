// The clock window: a face built at triple size every minute (hour dots,
// the hand of elapsed minutes, the minutes left) and, every second, a copy
// of it with the seconds hand and, in the last minute, the seconds left.
#pragma once
#include <QImage>
#include <QRgb>

class FontCatalogue;
struct MainScreenLook;

class ClockPicture {
public:
    explicit ClockPicture(const FontCatalogue& fonts);

    // The pictures and colours of the theme in force; the colour step
    // starts from the theme's. Call again whenever the theme is applied.
    void setLook(const MainScreenLook& look);

    // Builds the face for the elapsed whole minutes and the minutes left.
    void DrawClockFace(int elapsedMinutes, int minutesLeft);
    // The face with the seconds hand for the elapsed seconds and, when the
    // countdown is on and the last minute has come, the seconds left.
    void TickClock(int elapsedSeconds, int limitSeconds, bool countdown);
    // What the run clock shows each second: the face is rebuilt whenever
    // the whole minutes have changed, then the tick is drawn.
    void showClock(int elapsedSeconds, int limitSeconds, bool countdown);

    // F3: the next colour step; the face is drawn again.
    void nextColourStep();
    int colourStep() const { return step_; }

    const QImage& picture() const { return picture_; }
    const QImage& face() const { return face_; }

private:
    QImage buildFace(int elapsedMinutes, int minutesLeft) const;

    const FontCatalogue& fonts_;
    QImage piece_, themeFace_, face_, picture_;
    double sx_ = 1, sy_ = 1, s_ = 1;
    bool colourTheme_ = false, framed_ = false;
    QRgb clockColour_ = 0xFF000000;
    int step_ = 0;
    int faceMinutes_ = -1, faceLeft_ = -1;
    int lastElapsed_ = 0, lastLimit_ = 0;
    bool lastCountdown_ = false;
};

// Whether the seconds left are shown: from the moment the elapsed whole
// minutes reach the limit's minutes less one.
bool countdownShown(int elapsedSeconds, int limitSeconds);
