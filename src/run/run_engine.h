// The engine of one test run: starts it on OK, shows one task after another
// through its format, moves on after each judged task, lets the pupil jump
// by petal, keeps the run clock against the time limit, restarts a failed
// credit attempt and ends the run with one of its four messages. It talks to
// the screen only through Stage and to time only through Timers.
#pragma once
#include "formats/format_set.h"
#include "formats/task_format.h"
#include "run/program.h"
#include "run/run_recorder.h"
#include "run/stage.h"
#include "run/timers.h"
#include <string>

// Seconds between two petal jumps, by transition effect: slow effects need
// time to finish before the next task may replace the picture.
int jumpDelaySeconds(const Text& effect);

class RunEngine : public TimerTarget, private RunControl {
public:
    RunEngine(Program& program, Stage& stage, Timers& timers, FormatSet& formats);

    // A test of the current set, by its menu caption: returns its number of
    // tasks, or -1 when it could not be loaded.
    int openTest(const std::string& menuCaption);
    void setRecorder(RunRecorder* recorder) { recorder_ = recorder; }

    // What the main window forwards.
    void pressOk();
    void pressSkip();
    void clickWindow(int window);
    // petal: the petal under the click (0 for none).
    void jumpToPetal(int petal);
    void modeIconClick();
    // The exit command while the run clock runs.
    void abortRun();

    void timerFired(TimerId id) override;

    // The operations of the run, open for scenario tests.
    void startRun();
    void showTask(int row);
    int nextTask(int position) const;
    void presentationStep();
    void clockTick();
    void judgingStep();

    TaskFormat& currentFormat();
    FormatContext context() { return {program_, stage_, timers_, *this}; }

private:
    void startJudging() override;
    void showTaskAgain() override;

    void setOk(OkLook look);
    void setSkip(SkipLook look, bool active);
    void moveOn();
    bool currentTaskExists() const;
    bool reloadForNextAttempt();
    void resetOutcomes();
    void bookUndoneTasksWrong();
    void renderEndMessage(const Text& message);
    void endOnTimeIfIdle();
    void freeHint();
    void recordRun();
    void endAnimationTick();
    void resultAnimationTick();

    Program& program_;
    Stage& stage_;
    Timers& timers_;
    FormatSet& formats_;
    RunRecorder* recorder_ = nullptr;
};
