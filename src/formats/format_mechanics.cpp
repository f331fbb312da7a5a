/*
 * Small steps the formats share for booking errors, switching buttons and showing progress. The
 * button helpers write the run state and the screen together, so the two stay in step as long as
 * changes go through them. Progress is read from the run's totals, so errors and items have to be
 * booked before it is shown.
 */
#include "formats/format_mechanics.h"

#include <algorithm>
#include "scoring/scoring.h"

int windowsOf(const TTestTask& t) { return std::clamp(t.count, 0, kMaxWindows); }

std::vector<Text> windowTexts(const TTestTask::Slots<Text>& texts, int n)
{
    // Slot 0 is unused, so the last usable slot is one below the size; a larger n is cut to it.
    const int shown = std::clamp(n, 0, static_cast<int>(texts.size()) - 1);
    return {texts.begin() + 1, texts.begin() + 1 + shown};
}

bool anyHint(const TRunState& run)
{
    return std::any_of(run.windowHint.begin(), run.windowHint.end(), [](bool h) { return h; });
}

void bookGuessableError(Program& p)
{
    ++p.run.errorTotal;
    ++p.currentOutcome().errors;
    ++p.currentOutcome().guessableErrors;
}

void bookError(Program& p)
{
    ++p.run.errorTotal;
    ++p.currentOutcome().errors;
}

void setOkOn(FormatContext& c, bool on)
{
    c.program.run.okLit = on;
    c.stage.controls.setOkLook(on ? OkLook::On : OkLook::Off);
}

void setSkipLook(FormatContext& c, SkipLook look)
{
    c.program.run.skipLook = look;
    c.stage.controls.setSkipLook(look);
}

void setSkipActive(FormatContext& c, bool active)
{
    // The flag and the look change together; judging a matching task reads this flag to tell a
    // skip from an answer.
    c.program.run.skip = active;
    setSkipLook(c, active ? SkipLook::Active : SkipLook::Inactive);
}

void resetWaitAfterJudging(FormatContext& c)
{
    const TTestSettings& s = c.program.settings;
    c.program.run.wait = s.mode == TWorkMode::Training && s.delay;
}

void showRunProgress(FormatContext& c)
{
    const Program& p = c.program;
    const TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    // In credit mode the petal is marked only while the run has no error at all. The range check
    // keeps out positions that have no petal.
    if ((mode != TWorkMode::Credit || run.errorTotal == 0) && run.position >= 1 && run.position <= p.taskCount())
        c.stage.diagram.markPetal(run.position, PetalColour::Done);
    showProgressDisc(c);
}

void showProgressDisc(FormatContext& c)
{
    const Program& p = c.program;
    const TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    // Control work gets the disc only while its run clock is not active; credit and monitoring get
    // none, nor does a review.
    const bool disc = !run.reviewing &&
                      (mode == TWorkMode::Hint || mode == TWorkMode::Training ||
                       (mode == TWorkMode::ControlWork && !c.timers.isActive(TimerId::RunClock)));
    if (disc)
        c.stage.diagram.showProgress(run.itemsCounted, run.errorTotal,
                             progressText(run.itemsCounted, run.errorTotal, p.settings.showPercent));
}
