// What every format shares around its answer area: the OK and skip looks,
// which modes show feedback, the wait after judging and the progress shown
// after a judged task.
#pragma once
#include "session/task_format.h"

// Control work and monitoring judge in silence: no tints, no hints.
bool feedbackShown(TWorkMode mode);
// Training, control work and monitoring offer the skip button and let the
// pupil jump between tasks.
bool freeNavigationMode(TWorkMode mode);

// The answer windows of a task: one per variant, seven at most.
int windowsOf(const TTestTask& task);
// The texts of slots 1..n, one per answer window.
std::vector<Text> windowTexts(const TTestTask::Slots<Text>& texts, int n);

// Some answer window of the current task shows a hint.
bool anyHint(const TaskStep& step);
// One wrong item of the task that guessing could explain: it counts for the
// error total, E and H alike.
void bookGuessableError(FormatContext& c);
// One wrong item no guess explains (a typed line, a concept, a blank): the
// error total and E only.
void bookError(FormatContext& c);

// The view a format shows beside the answer windows, as the screen
// registered it under the format.
template <class View>
View& formatView(FormatContext& c)
{
    return static_cast<View&>(*c.view);
}

void setOkOn(FormatContext& c, bool on);
void setSkipActive(FormatContext& c, bool active);
void setSkipLook(FormatContext& c, SkipLook look);
// A task whose answer stands as soon as it shows (typed lines, fill-ins, an
// order): the task area takes acts and OK may confirm it as it is.
void openAnsweredAsShown(FormatContext& c, bool skipActive);

// Clears the wait flag, then sets it again in training with "Затримка".
void resetWaitAfterJudging(FormatContext& c);

// After a judged task: the task's petal and the progress disc with its text.
void showRunProgress(FormatContext& c);
// The progress disc alone, where the mode shows it during the run.
void showProgressDisc(FormatContext& c);
