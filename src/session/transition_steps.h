// The arithmetic of the question window's transition effects: for every tick
// of the presentation timer, what is drawn, which rectangles are copied from
// the target picture and when the transition ends. The pictures themselves
// are the presentation layer's; here only numbers, so that step counts, end
// conditions and the dissolve order can be checked without pixels.
#pragma once
#include "core/random.h"
#include "session/transition_effect.h"

#include <array>
#include <optional>
#include <vector>

// The question window's size and the main window's scale factors.
struct TransitionSize {
    int width = 352, height = 192;
    double sx = 1, sy = 1;
};

struct StepRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The frame laid over a picture: round corners, square lower-left and
// upper-right corners, or round with the old picture kept outside them.
enum class FrameMaskKind { Round = 0, HalfSquare = 1, KeepOld = 2 };

// The part of the old picture that slides or falls away, cut from its top
// left and drawn at (x, y) with its own frame.
struct MovingPiece {
    int width = 0, height = 0;          // cut from the old picture
    int maskWidth = 0, maskHeight = 0;  // the frame laid over it
    FrameMaskKind mask = FrameMaskKind::Round;
    int x = 0, y = 0;
};

// One tick. The parts are done in this order: the framed picture, the
// moving piece, the copies from the target picture, the fade frame.
struct TransitionTick {
    bool drawFramed = false;
    std::optional<MovingPiece> piece;
    std::vector<StepRect> copies;
    int fadeFrame = 0; // 1..99: that hundredth of the new picture over the old
    bool finished = false; // the transition ends with this tick
};

constexpr int kDissolveColumns = 35;
constexpr int kDissolveCells = 630;

// The effects that show a target picture (the framed one over the old one).
bool usesTargetPicture(TransitionEffect effect);
// The effects whose old picture is the last question picture, not the window.
bool movesOldPicture(TransitionEffect effect);
// The frame mask laid over the new content.
FrameMaskKind framedPictureMask(TransitionEffect effect);
// Whether the frame line is drawn white (so not at all) over this background.
bool frameLineHidden(TransitionEffect effect, bool transparentQuestionBackground);

// The piece of each sliding effect for the offsets (dx, dy).
MovingPiece movingPiece(TransitionEffect effect, TransitionSize size, int dx, int dy);

class TransitionSteps {
public:
    // A new transition: offsets and step back to the start; the dissolve
    // order shuffled afresh for "Розчинення".
    void start(TransitionEffect effect, TransitionSize size, Random& random);
    bool pending() const { return pending_; }
    TransitionEffect effect() const { return effect_; }
    // The work of one tick; nothing once the transition has ended.
    TransitionTick step();
    // Ends it at once (the picture is then shown whole by the caller).
    void cancel() { pending_ = false; }

    // Cells 0-based: column k mod 35, row k div 35.
    const std::array<int, kDissolveCells>& dissolveOrder() const { return order_; }
    int dissolveSide() const;

private:
    TransitionTick noneStep();
    TransitionTick appearStep();
    TransitionTick blindsStep();
    TransitionTick dissolveStep();
    TransitionTick slideStep();
    TransitionTick fadeStep();

    TransitionEffect effect_ = TransitionEffect::None;
    TransitionSize size_;
    bool pending_ = false;
    int x_ = 0, y_ = 0;
    int step_ = 1;
    int cell_ = 0; // the next cell of the dissolve order
    std::array<int, kDissolveCells> order_{};
};
