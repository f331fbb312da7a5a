// What the run engine asks of every task format: present the answer area,
// judge the confirmed answer, skip, the free hint and the review form. The
// engine knows nothing of how a format is drawn or judged; the formats know
// nothing of task order, the clock or the end of a run.
#pragma once
#include "run/program.h"
#include "run/stage.h"
#include "run/timers.h"

// What a format may ask of the engine.
class RunControl {
public:
    virtual ~RunControl() = default;
    // Locks the task area and starts the judging step (200 ms later).
    virtual void startJudging() = 0;
    // Shows the current task again from its text (a click on a hinted task).
    virtual void showTaskAgain() = 0;
};

struct FormatContext {
    Program& program;
    Stage& stage;
    Timers& timers;
    RunControl& control;
};

class TaskFormat {
public:
    virtual ~TaskFormat() = default;

    // Lays out and draws the answer area of the current task and sets the
    // answer ready flag, the OK button and the skip flag as the format wants.
    virtual void present(FormatContext& c) = 0;
    // A click on answer window k of the current task (formats that use windows).
    virtual void click(FormatContext& c, int window) { (void)c; (void)window; }
    // The judging step: books items and errors of the current task, tints,
    // records the answer; sets the wait flag when the run must wait for OK.
    // False keeps the run on the task (a restoration task between its gaps).
    virtual bool judge(FormatContext& c) = 0;
    // The skip button: books what skipping costs before the judging step runs.
    virtual void skip(FormatContext& c) = 0;
    // Shows the correct answer as a free hint (hint mode).
    virtual void freeHint(FormatContext& c) = 0;
    virtual void presentForReview(FormatContext& c) = 0;

    // Formats whose OK is on from the start (direct entry, sequence,
    // completion) may take a free hint after that.
    virtual bool okOnFromStart() const = 0;
    // The engine activates the skip button after presenting the task.
    virtual bool skipsAfterPresenting() const = 0;
    // Something is selected or entered in the current task: a petal jump is
    // refused, and a time-out waits for the confirmation.
    virtual bool hasAnswer(const FormatContext& c) const = 0;
};
