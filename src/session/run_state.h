// The state of the one test run and what the run keeps per task. The engine
// and the task formats write it; the result files, the review and the
// scoring read it.
#pragma once
#include "content/test_settings.h"
#include "content/test_task.h"
#include "core/text.h"
#include <array>
#include <string>

// Answer windows of one task: at most seven, numbered from 1.
constexpr int kMaxWindows = 7;

enum class OkLook { Off, On, Blank };

// How the run on screen ended, once it has.
enum class RunEnd {
    None,         // still going, or not started
    Finished,     // " Тест завершено"
    TimedOut,     // "Час закінчено"
    CreditFailed, // "Спроба невдала": the credit attempt failed
    Aborted,      // " Тест перервано": nothing is recorded
};
enum class SkipLook { Active, Used, Inactive };

// What a run keeps per task, in presentation order (position p).
struct TTaskOutcome {
    bool done = false;        // the task has been judged
    int errors = 0;           // E
    int guessableErrors = 0;  // H; -1 for every task at the start of a credit run
    int countedItems = 0;     // X: multiple choice (any number) only
    Text answerRecord;        // what the pupil answered, as recorded
    std::array<bool, kSlots + 1> selected{}; // window k is selected
    // One byte per window: "1"/"0" for choice windows, 13 + row for matching.
    // Empty until the task is judged.
    Text selectionMarks;
    double scoreShare = 0;    // the task's share of the 120 points, once scored
    // What the pupil gave besides the selection, slot by slot: the lines as
    // typed and then as judged (direct entry), the choice in each blank
    // (completion), the elements in the pupil's order (sequence).
    TTestTask::Slots<Text> given{};
    // Sequence: the element letters in the pupil's order, and the order as
    // the task was last presented (empty before it is presented).
    TTestTask::Slots<unsigned char> givenLetters{};
    Text presentedLetters;
    // Restoration: the symbols entered, in entry order.
    Text entered;
};

// The counts the formats book into.
struct RunTally {
    int itemsCounted = 0;      // M
    int errorTotal = 0;        // errors so far
};

// The step of the task on screen, which its format and the engine drive
// together: whether the task area takes the pupil's acts, whether the
// answer may be confirmed, whether the run waits for OK after judging, and
// the OK and skip buttons as they stand.
struct TaskStep {
    bool taskAreaLocked = true;  // clicks in the task area are ignored
    bool answerReady = false;    // the current answer may be confirmed
    bool wait = false;           // after judging, the run waits for OK
    OkLook okLook = OkLook::Off; // the OK button as shown
    bool okHeld = false;         // a task ready at once: OK waits a moment before it takes a press
    bool skip = false;           // the skip button is active (or the task was just skipped)
    SkipLook skipLook = SkipLook::Inactive;
    // Per answer window of the current task.
    std::array<bool, kMaxWindows + 1> windowHint{};
    std::array<bool, kMaxWindows + 1> windowAnsweredCorrectly{};

    bool okLit() const { return okLook == OkLook::On; }
};

// Where the run stands. The engine moves it on; whoever asks whether a run
// goes on, whether its end has been shown or whether the mode icon may still
// record it reads it here.
enum class RunPhase {
    Idle,          // no run on its way (a test may be open, a recorded run on screen)
    Running,       // the tasks are presented and answered
    Ending,        // the run has stopped; its end is on its way to the screen
    Ended,         // the end is shown; a click on the spinning icon records the run
    AttemptFailed, // credit: the attempt failed and its end is shown; OK lights for the next
    Closed,        // the end has been shown and nothing is left to record
};

struct TRunState : RunTally, TaskStep {
    int position = 0;          // 0 none, 1..N current task, N+1 past the last
    int completedCount = 0;    // tasks completed, as shown at the end and recorded
    int elapsedSeconds = 0;    // since the start of the first attempt
    int lastJumpSecond = 0;    // clock value of the last petal jump
    int okUnlockSecond = -1;   // when a failed credit attempt lights OK again; -1 none
    int attempts = 0;          // credit: the current attempt (1 at opening), else 0
    int bestCorrect = 0;       // credit: best items - errors over the attempts
    int freeHintsUsed = 0;     // hint mode, at most 2
    RunPhase phase = RunPhase::Idle;
    bool okEnabled = false;    // an OK press is accepted (without a task it starts the run)
    bool reviewing = false;    // a recorded run is being reviewed
    RunEnd end = RunEnd::None;
    std::string resultName;    // the interactive result file of this run
    Text pupilName;
    Text pupilClass;
    // The result on screen, recorded or read back: its work mode, when it
    // was saved (DD.MM.YY, HH:MM:SS) and how many petals its flower fills.
    TWorkMode resultMode = TWorkMode::Training;
    Text savedDate;
    Text savedTime;
    int savedCompleted = 0;

    bool sorted = false;            // the task order of this run was shuffled
    // A free hint moved the current task later: the next OK shows the task
    // now standing at the current position instead of the one after it.
    bool hintedTaskMoved = false;
    bool cardShown = false;         // the registration card takes the pupil's name
    int endAnimationTicks = 0;
    int resultFrame = 0;

    // The run goes on: its clock counts and its tasks may be answered.
    bool inProgress() const { return phase == RunPhase::Running || phase == RunPhase::AttemptFailed; }
    // The end has been shown.
    bool endReached() const
    {
        return phase == RunPhase::Ended || phase == RunPhase::AttemptFailed || phase == RunPhase::Closed;
    }
    // A click on the mode icon may still record the run.
    bool iconArmed() const { return phase != RunPhase::Idle && phase != RunPhase::Closed; }

    // The run stops (its time is up, it is finished or aborted): a failed
    // attempt's end is already shown.
    void stop()
    {
        if (phase == RunPhase::Running) phase = RunPhase::Ending;
        else if (phase == RunPhase::AttemptFailed) phase = RunPhase::Ended;
    }
    // The end the run came to is on the screen now.
    void showEnd()
    {
        if (phase == RunPhase::Ending) phase = RunPhase::Ended;
        else if (phase == RunPhase::Running) phase = RunPhase::AttemptFailed;
        else if (phase == RunPhase::Idle) phase = RunPhase::Closed;
    }
    // Nothing may record the run any more (it is recorded or aborted).
    void disarm()
    {
        if (phase == RunPhase::Ending) phase = RunPhase::Idle;
        else if (phase == RunPhase::Ended) phase = RunPhase::Closed;
    }
};
