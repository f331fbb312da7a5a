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
    // Typed lines (direct entry) and the pupil's order (sequence) are kept
    // in the task's own `counterparts` slots, as the result files expect.
};

struct TRunState {
    int position = 0;          // 0 none, 1..N current task, N+1 past the last
    int completedCount = 0;    // tasks completed, as shown at the end and recorded
    int itemsCounted = 0;      // M
    int errorTotal = 0;        // errors so far
    int elapsedSeconds = 0;    // since the start of the first attempt
    int lastJumpSecond = 0;    // clock value of the last petal jump
    int okUnlockSecond = -1;   // when a failed credit attempt lights OK again; -1 none
    int attempts = 0;          // credit: the current attempt (1 at opening), else 0
    int bestCorrect = 0;       // credit: best items - errors over the attempts
    int freeHintsUsed = 0;     // hint mode, at most 2
    bool inProgress = false;
    bool okEnabled = false;    // an OK press is accepted (without a task it starts the run)
    bool okLit = false;        // the OK button shows its on look
    bool okHeld = false;       // a task ready at once: OK waits a moment before it takes a press
    bool answerReady = false;  // the current answer may be confirmed
    bool wait = false;         // after judging, the run waits for OK
    bool skip = false;         // the skip button is active (or the task was just skipped)
    bool reviewing = false;    // a recorded run is being reviewed
    RunEnd end = RunEnd::None;
    bool endReached = false;   // the end has been shown and waits for recording
    bool iconArmed = false;    // a click on the mode icon may record the run
    std::string resultName;    // the interactive result file of this run
    Text pupilName;
    Text pupilClass;
    // The result on screen, recorded or read back: its work mode, when it
    // was saved (DD.MM.YY, HH:MM:SS) and how many petals its flower fills.
    TWorkMode resultMode = TWorkMode::Training;
    Text savedDate;
    Text savedTime;
    int savedCompleted = 0;

    // Beyond the flags above, what keeps handlers from overlapping.
    bool taskAreaLocked = true;     // clicks in the task area are ignored
    SkipLook skipLook = SkipLook::Inactive;
    bool sorted = false;            // the task order of this run was shuffled
    // A free hint moved the current task later: the next OK shows the task
    // now standing at the current position instead of the one after it.
    bool hintedTaskMoved = false;
    bool cardShown = false;         // the registration card takes the pupil's name
    int endAnimationTicks = 0;
    int resultFrame = 0;

    // Per answer window of the current task.
    std::array<bool, kMaxWindows + 1> windowHint{};
    std::array<bool, kMaxWindows + 1> windowAnsweredCorrectly{};
};
