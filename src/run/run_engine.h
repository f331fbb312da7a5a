// The engine of one test run: starts it on OK, shows one task after another
// through its format, moves on after each judged task, lets the pupil jump
// by petal, keeps the run clock against the time limit, restarts a failed
// credit attempt and ends the run with one of its four messages. It talks to
// the screen only through the Stage ports and to time only through Timers.
#pragma once
#include "session/program.h"
#include "session/pupil_act.h"
#include "session/review_port.h"
#include "session/run_journal_port.h"
#include "session/run_recorder.h"
#include "session/stage.h"
#include "session/task_format.h"
#include "session/timers.h"
#include <string>

// What opening a test came to.
struct OpenOutcome {
    enum class Kind { Opened, NoTasks, Failed };
    Kind kind = Kind::Failed;
    int tasks = 0;
    bool opened() const { return kind == Kind::Opened; }
};

class RunEngine : public TimerTarget, private RunControl {
public:
    RunEngine(Program& program, Stage& stage, Timers& timers, FormatLookup& formats);

    // A test of the current set, by its menu caption.
    OpenOutcome openTest(const std::string& menuCaption);
    void setRecorder(RunRecorder* recorder) { recorder_ = recorder; }
    // The review of recorded runs: its display ticks, and the run just recorded.
    void setReview(ReviewPort* review) { review_ = review; }
    // Where each run keeps its journal from its start on (none: no journal).
    void setJournal(RunJournalPort* journal) { journal_ = journal; }
    // A run rebuilt from its journal goes on writing to it.
    void continueJournal(RunJournalPort* journal)
    {
        journal_ = journal;
        journaling_ = journal != nullptr;
    }

    // Every act of the pupil comes in here, from the window, the kit and the tests.
    void act(const PupilAct& act);

    // The acts by name, as the window forwards them.
    void pressOk();
    void pressSkip();
    void clickWindow(int window);
    // petal: the petal under the click (0 for none).
    void jumpToPetal(int petal);
    void modeIconClick();
    // The exit command while the run clock runs.
    void abortRun();
    // A run rebuilt from its journal, closed as it stands for recording: as
    // if its time had run out now (the open tasks count as not done).
    void closeAsItStands();

    void timerFired(TimerId id) override;

    // The operations of the run, open for scenario tests.
    void startRun();
    void holdOk();
    void releaseOk();
    void showTask(int row);
    int nextTask(int position) const;
    void presentationStep();
    void clockTick();
    void judgingStep();

    TaskFormat& currentFormat();
    // What the format of the task on screen sees of the run, and what the
    // format of the task at `index` sees (a review shows tasks by number).
    FormatContext context() { return contextOf(program_.run.position); }
    FormatContext contextOf(int index);

private:
    void startJudging() override;
    void showTaskAgain() override;

    // The task-area acts go to the current task's format only while the
    // pupil may work on it.
    bool taskAreaOpen() const;
    void formatAct(const PupilAct& act);
    // The language selector: the keyboard and the selector's panel follow.
    void chooseLanguage(int language);

    // The registration card.
    void askForCard();
    void showCard();
    void typeCardName(const Text& text);
    void chooseCardPupil(const Text& line);
    void chooseCardClass(int number, const Text& letter);
    void changePointerSpeed(int step);

    void setOk(OkLook look);
    void setSkip(SkipLook look, bool active);
    void moveOn();
    bool currentTaskExists() const;
    bool reloadForNextAttempt();
    void resetOutcomes();
    void bookUndoneTasksWrong();
    void renderEndMessage(const Text& message);
    void showTimeOut();
    void endOnTimeIfIdle();
    void freeHint();
    void recordRun();
    void endAnimationTick();
    void resultAnimationTick();
    void closeJournal();

    Program& program_;
    Stage& stage_;
    Timers& timers_;
    FormatLookup& formats_;
    RunRecorder* recorder_ = nullptr;
    ReviewPort* review_ = nullptr;
    RunJournalPort* journal_ = nullptr;
    bool journaling_ = false; // the run on screen keeps its journal
};
