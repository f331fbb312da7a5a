// The pictures of the question window's transitions: the frame mask with its
// rounded corners, the framed new picture, the target picture, the moving
// pieces and the cross-fade, driven one tick at a time by the step
// arithmetic of TransitionSteps.
#pragma once
#include "core/random.h"
#include "session/transition_steps.h"

#include <QImage>
#include <QRgb>

// Painted outside the rounded frame; left out wherever a framed picture or a
// moving piece is drawn, so their corners show what lies beneath.
inline constexpr QRgb kFrameKeyColour = 0xFFFF80FF; // (255, 128, 255)

// A w x h mask: the key colour outside a rounded frame from (1, 1) to
// (w - 3, h - 3) with 30 x 30 corners, the frame line in the pen colour and
// white inside. HalfSquare squares the lower-left and upper-right corners;
// KeepOld has the old picture outside the frame instead of the key colour.
QImage BuildFrameMask(int width, int height, FrameMaskKind kind, QRgb pen, const QImage* old = nullptr);

// The same mask laid over the top-left width x height of a picture in place:
// what is white in the mask keeps the picture. Only the border is touched,
// so it is cheap enough for every step of a sliding effect.
void layFrameMask(QImage& picture, int width, int height, FrameMaskKind kind, QRgb pen, const QImage* old = nullptr);

// Draws the source rectangle at (x, y), leaving out the pixels of the key colour.
void drawKeyed(QImage& target, int x, int y, const QImage& source, const QRect& from, QRgb key);

class QuestionTransition {
public:
    struct Look {
        QRgb frame = 0xFF606060;
        bool transparentBackground = false; // the question background is "Прозорий"
    };

    // Begins a transition to the content (the question window's size): the
    // old picture is taken from the window, or for the sliding effects from
    // the last content unless a transition is still running.
    void start(const QImage& window, const QImage& content, TransitionEffect effect, TransitionSize size,
               const Look& look, Random& random);
    bool pending() const { return steps_.pending(); }
    // One tick of the presentation timer, drawn into the window's picture.
    void step(QImage& window);
    // Draws the framed picture at once and leaves nothing pending.
    void finish(QImage& window);
    // What the question window is meant to show (without its frame).
    const QImage& current() const { return current_; }
    const QImage& framed() const { return framed_; }

private:
    void drawPiece(QImage& window, const MovingPiece& piece);
    void fadeFrame(QImage& window, int frame);
    void releaseSteps();

    TransitionSteps steps_;
    Look look_;
    QRgb pen_ = 0;
    QImage current_, old_, framed_, target_, piece_;
};
