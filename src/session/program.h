// Everything the program keeps program-wide: the loaded test and its
// settings, the run and its per-task outcomes, the task order, the
// appearance values the run needs, the program folder. Created once in main
// and passed by reference; a test builds its own.
#pragma once
#include "content/appearance_settings.h"
#include "content/class_registration.h"
#include "content/installation_settings.h"
#include "content/test_sets.h"
#include "content/test_settings.h"
#include "content/test_task.h"
#include "core/random.h"
#include "session/keyboard_language.h"
#include "session/password_in_force.h"
#include "session/run_state.h"
#include "session/transition_effect.h"
#include "scoring/scoring.h"
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// order[p]: the number in the test file of the task presented at position p.
using TaskOrder = std::array<int, kMaxTasks + 1>;

// Appearance and working conditions the run reads.
struct RunAppearance {
    TransitionEffect effect = TransitionEffect::None;
    int pointerSpeed = 1;    // restoration pointer, 0..3
    bool keyboardAccess = false;
    bool sound = false;      // sounds and music
    // "За списком" as the settings were last read: the registration card's
    // name font follows it, whether or not the chosen class has a list.
    bool byList = false;
};

// Sets and the open test.
struct TestSetState {
    std::string setName;                    // UTF-8, as on disk
    std::vector<std::string> tests;         // the current set's tests
    std::filesystem::path testFolder;       // empty: no test is open
    std::string testName;                   // hot-key marks removed
    ResultList results;
    // The result on screen in review, as its menu names it; empty: none.
    std::string reviewedResult;
};

struct Program {
    std::filesystem::path programFolder;
    InstallationSettings installation;
    Random random;
    // The real program reseeds at every run start; tests and the kit keep a
    // fixed seed so that a run can be replayed.
    bool reseedEachRun = true;
    // Every opening seeds the generator afresh and keeps the seed, so that a
    // run's journal can load the test again exactly as it was; a replay
    // gives the seed to use.
    std::uint64_t openSeed = 0;
    std::optional<std::uint64_t> nextOpenSeed;

    TTest test;               // tasks stand in presentation order
    TTestSettings settings;   // per-test settings; weights and links by file number
    PasswordInForce password; // read with the open test, kept until the next opening
    TRunState run;
    std::array<TTaskOutcome, kMaxTasks + 1> outcomes{};
    TaskOrder order{};
    RunAppearance appearance;
    AppearanceSettings appearanceSettings; // as "decorU.ini" keeps them, once read
    ClassRegistration registration; // the registration card's class list
    TestSetState sets;
    char runLetter = 'A';     // letter of monitoring result names
    bool idle = true;         // no cross-fade or start animation is running
    RunScore score;           // of the run just recorded
    // The language selector's code: "UK" at start, kept from task to task
    // and from one opened test to the next.
    InputLanguage inputLanguage = InputLanguage::Ukrainian;

    int taskCount() const { return test.taskCount; }
    bool testOpen() const { return !sets.testFolder.empty(); }
    TTestTask& task(int p) { return test.tasks[static_cast<std::size_t>(p)]; }
    const TTestTask& task(int p) const { return test.tasks[static_cast<std::size_t>(p)]; }
    TTaskOutcome& outcome(int p) { return outcomes[static_cast<std::size_t>(p)]; }
    const TTaskOutcome& outcome(int p) const { return outcomes[static_cast<std::size_t>(p)]; }
    // The task at the current position (only while 1 <= position <= N).
    TTestTask& currentTask() { return task(run.position); }
    TTaskOutcome& currentOutcome() { return outcome(run.position); }
};

// The counts of a finished run settled for recording: the completed count,
// the best result (credit) or 1, then the score and each task's share.
void settleFinishedRun(Program& program);

// The items of all tasks of the loaded test.
int totalItems(const Program& program);

// The counts scoring reads, from the live run.
RunCounts runCounts(const Program& program);
ScoreRules scoreRules(const Program& program);
