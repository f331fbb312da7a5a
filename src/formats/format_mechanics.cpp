/*
 * Shared steps the formats use while showing and judging a task: they update the counters and step
 * flags in the context and pass the looks on to the stage. The progress functions read the tally
 * as it stands, so a format has to book its items and errors before calling them.
 */
#include "formats/format_mechanics.h"

#include <algorithm>
#include "scoring/scoring.h"

int windowsOf(const TTestTask& t) { return std::clamp(t.count, 0, kMaxWindows); }

// Slot 0 is not a window, so n = 3 returns slots 1 to 3 and n = 0 an empty list. The clamp keeps a
// larger n inside the array.
std::vector<Text> windowTexts(const TTestTask::Slots<Text>& texts, int n)
{
    const int shown = std::clamp(n, 0, static_cast<int>(texts.size()) - 1);
    return {texts.begin() + 1, texts.begin() + 1 + shown};
}

bool anyHint(const TaskStep& step)
{
    return std::any_of(step.windowHint.begin(), step.windowHint.end(), [](bool h) { return h; });
}

void bookGuessableError(FormatContext& c)
{
    ++c.tally.errorTotal;
    ++c.outcome.errors;
    ++c.outcome.guessableErrors;
}

void bookError(FormatContext& c)
{
    ++c.tally.errorTotal;
    ++c.outcome.errors;
}

void setOkOn(FormatContext& c, bool on)
{
    c.step.okLook = on ? OkLook::On : OkLook::Off;
    c.stage.controls.setOkLook(c.step.okLook);
}

void setSkipLook(FormatContext& c, SkipLook look)
{
    c.step.skipLook = look;
    c.stage.controls.setSkipLook(look);
}

// Changes the flag and the look together; setSkipLook alone would leave step.skip as it was, and
// judging reads that flag.
void setSkipActive(FormatContext& c, bool active)
{
    c.step.skip = active;
    setSkipLook(c, active ? SkipLook::Active : SkipLook::Inactive);
}

void openAnsweredAsShown(FormatContext& c, bool skipActive)
{
    c.step.taskAreaLocked = false;
    c.step.answerReady = true;
    setOkOn(c, true);
    setSkipActive(c, skipActive);
}

void resetWaitAfterJudging(FormatContext& c)
{
    const TTestSettings& s = c.settings;
    c.step.wait = s.mode == TWorkMode::Training && s.delay;
}

void showRunProgress(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    // In credit mode the petal is marked only while the whole run has no error; the other modes
    // mark it regardless. The position test keeps the petal within 1 to taskCount.
    if ((mode != TWorkMode::Credit || c.tally.errorTotal == 0) && c.position >= 1 && c.position <= c.taskCount)
        c.stage.diagram.markPetal(c.position, PetalColour::Done);
    showProgressDisc(c);
}

void showProgressDisc(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    // Control work shows the disc only when its run clock is not active, and a review shows none
    // in any mode.
    const bool disc = !c.reviewing &&
                      (mode == TWorkMode::Hint || mode == TWorkMode::Training ||
                       (mode == TWorkMode::ControlWork && !c.timers.isActive(TimerId::RunClock)));
    if (disc)
        c.stage.diagram.showProgress(c.tally.itemsCounted, c.tally.errorTotal,
                                     progressText(c.tally.itemsCounted, c.tally.errorTotal, c.settings.showPercent));
}
