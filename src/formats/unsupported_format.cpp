/*
 * Shows an empty answer area with OK already on; confirming or skipping leads to the judging step,
 * which clears the ready flag, books nothing and returns true so that the run moves on.
 */
#include "formats/unsupported_format.h"
#include "formats/format_mechanics.h"

void UnsupportedFormat::present(FormatContext& c)
{
    c.stage.area.showAnswerWindows({});
    c.program.run.taskAreaLocked = false;
    c.program.run.answerReady = true;
    setOkOn(c, true);
    setSkipActive(c, false);
}

bool UnsupportedFormat::judge(FormatContext& c)
{
    resetWaitAfterJudging(c);
    c.program.run.answerReady = false;
    showRunProgress(c);
    return true;
}

void UnsupportedFormat::skip(FormatContext& c)
{
    c.program.run.skip = true;
    c.control.startJudging();
}

void UnsupportedFormat::presentForReview(FormatContext& c) { c.stage.area.showAnswerWindows({}); }
