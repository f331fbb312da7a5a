/*
 * Runs screen transitions tick by tick without drawing anything. start() takes the effect, the
 * picture size and a Random, and step() is then called while pending() holds; each TransitionTick
 * says what to draw: rectangles to copy, a moving piece, a cross-fade frame or the framed picture.
 * The tests count these ticks and check their geometry at the design size of 352 x 192, which the
 * empty size stands for. Each Random has a fixed seed, so a shuffled order is the same on every
 * run.
 */
#include "session/transition_steps.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Count {
    int ticks = 0;      // every tick up to and including the one that ends it
    int working = 0;    // ticks that draw or copy something besides the end
    int framedDraws = 0;
};

Count runToEnd(TransitionEffect effect, TransitionSize size = {})
{
    Random random(7);
    TransitionSteps steps;
    steps.start(effect, size, random);
    Count c;
    // The limit of 1000 ticks turns an effect that does not end into a wrong count instead of a
    // test that hangs.
    while (steps.pending() && c.ticks < 1000) {
        const TransitionTick t = steps.step();
        ++c.ticks;
        if (t.drawFramed) ++c.framedDraws;
        // A last tick that only shows the framed picture is left out, but one that still copies
        // counts. Dissolve therefore has 29 working ticks out of 29, its final squares arriving
        // with the end.
        if (!t.finished || !t.copies.empty()) ++c.working;
    }
    return c;
}

struct StepsCase {
    TransitionEffect effect;
    int steps;
};

class DesignSizeSteps : public testing::TestWithParam<StepsCase> {};

TEST_P(DesignSizeSteps, TakeTheirNumberOfStepsAtTheDesignSize)
{
    const Count c = runToEnd(GetParam().effect);
    EXPECT_EQ(c.working, GetParam().steps);
}

// None and Emerge are missing here because they have tests of their own, which count framed draws
// and fade frames.
INSTANTIATE_TEST_SUITE_P(Effects, DesignSizeSteps,
                         testing::Values(StepsCase{TransitionEffect::TearOff, 17}, StepsCase{TransitionEffect::Fall, 17},
                                         StepsCase{TransitionEffect::DriveIn, 32},
                                         StepsCase{TransitionEffect::Appear, 17},
                                         StepsCase{TransitionEffect::Blinds, 25},
                                         StepsCase{TransitionEffect::Dissolve, 29}));

TEST(TransitionSteps, NoneDrawsTheFramedPictureFifteenTimes)
{
    const Count c = runToEnd(TransitionEffect::None);
    EXPECT_EQ(c.framedDraws, 15);
    EXPECT_EQ(c.ticks, 16);
}

TEST(TransitionSteps, SlidingEffectsEndWithTheFramedPicture)
{
    for (TransitionEffect e : {TransitionEffect::TearOff, TransitionEffect::DriveIn, TransitionEffect::Fall}) {
        Random random(1);
        TransitionSteps steps;
        steps.start(e, {}, random);
        TransitionTick last;
        while (steps.pending()) last = steps.step();
        EXPECT_TRUE(last.finished && last.drawFramed && !last.piece);
    }
}

TEST(TransitionSteps, DissolveCopiesEveryCellExactlyOnce)
{
    Random random(42);
    TransitionSteps steps;
    steps.start(TransitionEffect::Dissolve, {}, random);
    // A multiset keeps repeats, so a square copied twice shows up as a count of 2; a plain set
    // would hide it.
    std::multiset<std::pair<int, int>> copied;
    int ticks = 0;
    while (steps.pending()) {
        for (const StepRect& r : steps.step().copies) {
            EXPECT_EQ(r.width, 11);
            EXPECT_EQ(r.height, 11);
            copied.insert({r.left, r.top});
        }
        ++ticks;
    }
    EXPECT_EQ(ticks, 29);
    ASSERT_EQ(copied.size(), 630u);
    // The squares lie in 18 rows of 35, so k = 36 is column 1 of row 1, at (11, 11). With the
    // total held at 630, one copy of each also rules out squares off this grid.
    for (int k = 0; k < 630; ++k) EXPECT_EQ(copied.count({11 * (k % 35), 11 * (k / 35)}), 1u) << k;
}

TEST(TransitionSteps, EachDissolveShufflesAfresh)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::Dissolve, {}, random);
    // Held by value, because the second start shuffles again. Both starts draw from the same
    // Random; a fresh one with the same seed would give the same order.
    const auto first = steps.dissolveOrder();
    steps.start(TransitionEffect::Dissolve, {}, random);
    EXPECT_NE(first, steps.dissolveOrder());
}

TEST(TransitionSteps, DissolveSquaresFollowTheLargerScaleFactor)
{
    Random random(3);
    TransitionSteps steps;
    // The side is 11 times the larger factor, rounded: 11 * 2.4 = 26.4 gives 26. Below, 11 * 1.8 =
    // 19.8 gives 20, where the smaller factor 1.6 would give 18.
    steps.start(TransitionEffect::Dissolve, {845, 346, 2.4, 1.8}, random);
    EXPECT_EQ(steps.dissolveSide(), 26);
    steps.start(TransitionEffect::Dissolve, {563, 346, 1.6, 1.8}, random);
    EXPECT_EQ(steps.dissolveSide(), 20);
}

TEST(TransitionSteps, AppearWidensFromTheCentre)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::Appear, {}, random);
    const StepRect first = steps.step().copies.at(0);
    EXPECT_EQ(first.left, 171);
    EXPECT_EQ(first.top, 91);
    EXPECT_EQ(first.width, 10);
    EXPECT_EQ(first.height, 10);
    // Both rectangles are centred on (176, 96), the middle of 352 x 192. The second reaches 14
    // pixels further to each side and 6 further up and down, so the width grows faster than the
    // height.
    const StepRect second = steps.step().copies.at(0);
    EXPECT_EQ(second.left, 157);
    EXPECT_EQ(second.top, 85);
    EXPECT_EQ(second.width, 38);
    EXPECT_EQ(second.height, 22);
}

TEST(TransitionSteps, BlindsGrowSixteenStripsByAPixelAStep)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::Blinds, {}, random);
    // The first step is dropped so that the strips below are 2 pixels wide, one for each step
    // taken.
    steps.step();
    const auto copies = steps.step().copies;
    ASSERT_EQ(copies.size(), 16u);
    EXPECT_EQ(copies[1].left, 352 / 15);
    EXPECT_EQ(copies[1].width, 2);
    EXPECT_EQ(copies[1].height, 192);
}

TEST(TransitionSteps, TearOffSquaresTwoCornersFromTheFourthStep)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::TearOff, {}, random);
    std::vector<MovingPiece> pieces;
    // Collects only the ticks that carry a piece, so the closing tick with the framed picture is
    // left out and index 3 is the fourth step.
    while (steps.pending())
        if (auto piece = steps.step().piece) pieces.push_back(*piece);
    ASSERT_EQ(pieces.size(), 17u);
    EXPECT_EQ(pieces[2].mask, FrameMaskKind::Round);
    EXPECT_EQ(pieces[3].mask, FrameMaskKind::HalfSquare);
    // The piece loses what it has moved: 352 - 30 = 322 across and 192 - 30 = 162 down.
    EXPECT_EQ(pieces[3].x, 30);
    EXPECT_EQ(pieces[3].width, 322);
    EXPECT_EQ(pieces[3].height, 162);
}

TEST(TransitionSteps, FallingPieceKeepsTheWholeWidth)
{
    // The last two arguments are the shift across and down. Fall moved down by 40 keeps 192 - 40 =
    // 152 rows; DriveIn moved across by 40 keeps 352 - 40 = 312 columns.
    const MovingPiece p = movingPiece(TransitionEffect::Fall, {}, 0, 40);
    EXPECT_EQ(p.width, 352);
    EXPECT_EQ(p.height, 152);
    EXPECT_EQ(p.y, 40);
    const MovingPiece d = movingPiece(TransitionEffect::DriveIn, {}, 40, 0);
    EXPECT_EQ(d.width, 312);
    EXPECT_EQ(d.height, 192);
}

TEST(TransitionSteps, CrossFadeGoesAHundredthATickThenShowsTheFramedPicture)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::Emerge, {}, random);
    std::vector<int> frames;
    TransitionTick last;
    while (steps.pending()) {
        last = steps.step();
        // A fadeFrame of 0 means the tick has no fade, which is why the frames run from 1 to 99
        // and the full picture comes as a framed draw.
        if (last.fadeFrame) frames.push_back(last.fadeFrame);
    }
    ASSERT_EQ(frames.size(), 99u);
    EXPECT_EQ(frames.front(), 1);
    EXPECT_EQ(frames.back(), 99);
    EXPECT_TRUE(last.drawFramed && last.finished);
}

TEST(TransitionSteps, ASecondStartBeginsAfresh)
{
    Random random(3);
    TransitionSteps steps;
    steps.start(TransitionEffect::Emerge, {}, random);
    // Stops well inside the 99 frames, so a start that kept the old position would go on from 41
    // instead of 1.
    for (int i = 0; i < 40; ++i) steps.step();
    steps.start(TransitionEffect::Emerge, {}, random);
    EXPECT_EQ(steps.step().fadeFrame, 1);
}

TEST(TransitionSteps, FrameLineHiddenOnlyForTargetEffectsOverTheTransparentBackground)
{
    EXPECT_TRUE(frameLineHidden(TransitionEffect::Appear, true));
    EXPECT_TRUE(frameLineHidden(TransitionEffect::Blinds, true));
    EXPECT_TRUE(frameLineHidden(TransitionEffect::Dissolve, true));
    EXPECT_FALSE(frameLineHidden(TransitionEffect::Appear, false));
    EXPECT_FALSE(frameLineHidden(TransitionEffect::TearOff, true));
}

} // namespace
