/*
 * Maps a state counter to the action for each timer tick. The action is taken before the counter
 * moves, so the first tick gives state 1; states up to 49 pass once, then 50 to 57 repeat. States
 * without an action, such as 5 or 17, give None and act as a pause.
 */
#include "presentation/start_sequence.h"

namespace {

StartStep stepOf(int state)
{
    StartStep step;
    if (state >= 50) {
        step.action = StartAction::IdleBlink;
        step.secondFrame = state % 2 == 1;
        return step;
    }
    if (state >= 6 && state <= 14) {
        step.action = StartAction::ShowTitleFrame;
        step.frame = state - 5;
        return step;
    }
    // One more letter per tick: state 19 gives 1, state 39 gives 21.
    if (state >= 19 && state <= 39) {
        step.action = StartAction::SpellName;
        step.letters = state - 18;
        return step;
    }
    switch (state) {
    case 1: step.action = StartAction::ReadClassLists; break;
    case 2: step.action = StartAction::ShowTitle1; break;
    case 3: step.action = StartAction::ShowStartCard; break;
    case 4: step.action = StartAction::BuildSecondCardFrame; break;
    case 15: step.action = StartAction::BuildTitle4; break;
    case 16: step.action = StartAction::BuildTitle5; break;
    case 40: step.action = StartAction::ShowTitle5; break;
    case 42: step.action = StartAction::DiscardSpelling; break;
    case 44: step.action = StartAction::BuildTitle2; break;
    case 45: step.action = StartAction::BuildTitle3; break;
    case 47: step.action = StartAction::ColourMenu; break;
    case 49: step.action = StartAction::SlowTimer; break;
    default: break;
    }
    return step;
}

} // namespace

StartStep StartSequence::tick()
{
    if (!running_) return {};
    const StartStep step = stepOf(state_);
    ++state_;
    // The loop holds eight states, so odd and even still alternate across the jump from 57 to 50.
    if (state_ > 57) state_ = 50;
    return step;
}
