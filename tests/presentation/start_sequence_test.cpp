/*
 * Steps through the opening sequence without a clock or a window. A call of tick() returns the
 * current state's action and moves on: states 1 to 49 run once, then 50 to 57 repeat until stop().
 */
#include "presentation/start_sequence.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(StartSequence, StatesAndTheirActions)
{
    StartSequence sequence;
    std::map<int, StartStep> steps;
    for (int state = 1; state <= 49; ++state) {
        // Checked before the tick, so that the step is filed under the state that produced it.
        ASSERT_EQ(sequence.state(), state);
        steps[state] = sequence.tick();
    }
    const std::pair<int, StartAction> cases[] = {
        {1, StartAction::ReadClassLists}, {2, StartAction::ShowTitle1},  {3, StartAction::ShowStartCard},
        {4, StartAction::BuildSecondCardFrame}, {5, StartAction::None}, {15, StartAction::BuildTitle4},
        {16, StartAction::BuildTitle5},   {17, StartAction::None},       {40, StartAction::ShowTitle5},
        {42, StartAction::DiscardSpelling}, {44, StartAction::BuildTitle2}, {45, StartAction::BuildTitle3},
        {47, StartAction::ColourMenu},    {49, StartAction::SlowTimer}};
    for (const auto& [state, action] : cases) EXPECT_EQ(steps[state].action, action) << state;
    // Nine title frames, numbered from 1: state 6 gives frame 1, state 14 frame 9.
    for (int state = 6; state <= 14; ++state) {
        EXPECT_EQ(steps[state].action, StartAction::ShowTitleFrame);
        EXPECT_EQ(steps[state].frame, state - 5);
    }
    // The letter count is the state less 18 at both ends: 19 gives 1 and 39 gives 21.
    EXPECT_EQ(steps[19].letters, 1);
    EXPECT_EQ(steps[39].letters, 21);
    EXPECT_EQ(steps[39].action, StartAction::SpellName);
}

TEST(StartSequence, IdleBlinkLoopsFromFiftyToFiftySeven)
{
    StartSequence sequence;
    while (sequence.state() < 50) sequence.tick();
    for (int round = 0; round < 2; ++round)
        for (int state = 50; state <= 57; ++state) {
            ASSERT_EQ(sequence.state(), state);
            const StartStep step = sequence.tick();
            EXPECT_EQ(step.action, StartAction::IdleBlink);
            EXPECT_EQ(step.secondFrame, state % 2 == 1) << state;
        }
    EXPECT_EQ(sequence.state(), 50);
    // After stop() a tick has no action.
    sequence.stop();
    EXPECT_EQ(sequence.tick().action, StartAction::None);
    EXPECT_FALSE(sequence.running());
}

} // namespace
