/*
 * Computes each transition as numbers, one tick per call, for a caller that does the drawing.
 * start() resets the shared counters, then step() passes each tick to the routine of the current
 * effect until that routine clears pending_ and reports finished. The counters mean different
 * things per effect: x_ is a tick count for None, but a pixel offset or half-width for others. The
 * free functions tell the caller which pictures and masks go with an effect.
 */
#include "session/transition_steps.h"
#include "core/rounding.h"

#include <numeric>
#include <utility>

bool usesTargetPicture(TransitionEffect effect)
{
    return effect == TransitionEffect::Appear || effect == TransitionEffect::Blinds ||
           effect == TransitionEffect::Dissolve;
}

bool movesOldPicture(TransitionEffect effect)
{
    return effect == TransitionEffect::TearOff || effect == TransitionEffect::DriveIn ||
           effect == TransitionEffect::Fall;
}

FrameMaskKind framedPictureMask(TransitionEffect effect)
{
    return effect == TransitionEffect::Emerge ? FrameMaskKind::KeepOld : FrameMaskKind::Round;
}

bool frameLineHidden(TransitionEffect effect, bool transparentQuestionBackground)
{
    return transparentQuestionBackground && usesTargetPicture(effect);
}

MovingPiece movingPiece(TransitionEffect effect, TransitionSize size, int dx, int dy)
{
    const int w = size.width, h = size.height;
    MovingPiece piece;
    piece.x = dx;
    piece.y = dy;
    piece.maskWidth = w - dx;
    piece.maskHeight = h - dy;
    switch (effect) {
    case TransitionEffect::TearOff:
        // The piece is square-cut by dx both ways, as the offsets grow together.
        piece.width = w - dx;
        piece.height = h - dx;
        // TearOff moves 10 pixels a tick, so the square corners appear from its fourth piece on,
        // at offset 30.
        piece.mask = dx >= 30 ? FrameMaskKind::HalfSquare : FrameMaskKind::Round;
        break;
    case TransitionEffect::DriveIn:
        piece.width = w - dx;
        piece.height = h - dy;
        break;
    // Fall comes here with dx 0: at dy 50 a 192-high picture is cut to 142 rows and drawn from row
    // 50, so its lower edge stays on the window's bottom.
    default:
        piece.width = w;
        piece.height = h - dy;
        break;
    }
    return piece;
}

void TransitionSteps::start(TransitionEffect effect, TransitionSize size, Random& random)
{
    effect_ = effect;
    size_ = size;
    pending_ = true;
    x_ = y_ = 0;
    step_ = 1;
    cell_ = 0;
    if (effect == TransitionEffect::Dissolve) {
        std::iota(order_.begin(), order_.end(), 0);
        // Swapping keeps the order a permutation, so each cell is still copied exactly once. The
        // last 30 places change only when drawn as a partner.
        for (int i = 0; i < 600; ++i) std::swap(order_[static_cast<std::size_t>(i)],
                                                order_[static_cast<std::size_t>(random(kDissolveCells))]);
    }
}

// The larger scale serves both axes so the square cells still cover the window: at scale 1, 35
// columns by 18 rows of 11 pixels give 385 by 198 for 352 by 192.
int TransitionSteps::dissolveSide() const { return size_.sx > size_.sy ? R(11 * size_.sx) : R(11 * size_.sy); }

TransitionTick TransitionSteps::step()
{
    // After the end or a cancel the tick is empty with finished false, so the end is reported
    // once.
    if (!pending_) return {};
    switch (effect_) {
    case TransitionEffect::None: return noneStep();
    case TransitionEffect::Appear: return appearStep();
    case TransitionEffect::Blinds: return blindsStep();
    case TransitionEffect::Dissolve: return dissolveStep();
    case TransitionEffect::TearOff:
    case TransitionEffect::DriveIn:
    case TransitionEffect::Fall: return slideStep();
    case TransitionEffect::Emerge: return fadeStep();
    }
    return {};
}

TransitionTick TransitionSteps::noneStep()
{
    TransitionTick tick;
    // x_ runs from 0 to 14, giving 15 framed draws; the sixteenth tick only ends the transition.
    if (x_ > 14) {
        pending_ = false;
        tick.finished = true;
        return tick;
    }
    tick.drawFramed = true;
    ++x_;
    return tick;
}

TransitionTick TransitionSteps::appearStep()
{
    TransitionTick tick;
    const int w = size_.width, h = size_.height;
    // Both directions must be done. At 352 by 192 and scale 1, x_ passes 176 after 13 ticks but y_
    // passes 100 after 17, so the eighteenth tick ends it. Late rectangles reach beyond the
    // window, with negative left and top.
    if (y_ >= R(100 * size_.sy) && x_ >= w / 2) {
        pending_ = false;
        tick.finished = true;
        return tick;
    }
    tick.copies.push_back({w / 2 - x_ - 5, h / 2 - y_ - 5, 2 * x_ + 10, 2 * y_ + 10});
    x_ += 14;
    y_ += 6;
    return tick;
}

TransitionTick TransitionSteps::blindsStep()
{
    TransitionTick tick;
    const int w = size_.width, h = size_.height;
    // For width 352 the strips grow to 25 pixels while they start at most 24 apart, so the gaps
    // close before the end.
    if (step_ > w / 14) {
        pending_ = false;
        tick.finished = true;
        return tick;
    }
    for (int j = 0; j <= 15; ++j) tick.copies.push_back({w * j / 15, 0, step_, h});
    ++step_;
    return tick;
}

TransitionTick TransitionSteps::dissolveStep()
{
    TransitionTick tick;
    const int c = dissolveSide();
    // 630 cells at 22 a tick take 29 ticks; the last one carries 14 copies and finished together,
    // so its copies must still be drawn.
    for (int n = 0; n < 22; ++n) {
        if (cell_ >= kDissolveCells) {
            pending_ = false;
            tick.finished = true;
            break;
        }
        const int k = order_[static_cast<std::size_t>(cell_++)];
        tick.copies.push_back({c * (k % kDissolveColumns), c * (k / kDissolveColumns), c, c});
    }
    return tick;
}

TransitionTick TransitionSteps::slideStep()
{
    TransitionTick tick;
    const int w = size_.width, h = size_.height;
    // DriveIn is measured by x_, the others by y_. With height 192 the limit is 162, so y_ stops
    // at 170 after 17 pieces, and the closing tick draws the framed picture alone.
    const bool end = effect_ == TransitionEffect::DriveIn ? x_ >= w - 35 : y_ >= h - 30;
    tick.drawFramed = true;
    if (end) {
        pending_ = false;
        tick.finished = true;
        return tick;
    }
    switch (effect_) {
    case TransitionEffect::TearOff:
        tick.piece = movingPiece(effect_, size_, x_, y_);
        x_ += 10;
        y_ += 10;
        break;
    case TransitionEffect::DriveIn:
        tick.piece = movingPiece(effect_, size_, x_, 0);
        x_ += 10;
        break;
    default:
        tick.piece = movingPiece(effect_, size_, 0, y_);
        y_ += 10;
        break;
    }
    return tick;
}

// The cross-fade goes one hundredth a tick, so window messages and the other
// timers are served between its frames.
TransitionTick TransitionSteps::fadeStep()
{
    TransitionTick tick;
    // Frames 1 to 99 are blends; the hundredth tick draws the framed picture whole instead.
    if (step_ >= 100) {
        tick.drawFramed = true;
        pending_ = false;
        tick.finished = true;
        return tick;
    }
    tick.fadeFrame = step_++;
    return tick;
}
