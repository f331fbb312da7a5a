// Everything the program keeps program-wide, in three parts: the
// installation, the test as loaded and the run. Created once in main and
// passed by reference; a test builds its own.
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
#include "session/run_appearance.h"
#include "session/run_state.h"
#include "scoring/scoring.h"
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// order[p]: the number in the test file of the task presented at position p.
using TaskOrder = std::array<int, kMaxTasks + 1>;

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

// The installation the program runs on, and what it keeps of it from one
// test to the next: the folder and its settings, the appearance values the
// run needs, the class lists, the current set and the open test's folder.
struct ProgramInstallation {
    std::filesystem::path programFolder;
    InstallationSettings installation;
    RunAppearance appearance;
    AppearanceSettings appearanceSettings; // as "decorU.ini" keeps them, once read
    ClassRegistration registration; // the registration card's class list
    TestSetState sets;
    // The language selector's code: "UK" at start, kept from task to task
    // and from one opened test to the next.
    InputLanguage inputLanguage = InputLanguage::Ukrainian;
};

// The test as loaded from its file with its settings: read when the test is
// opened (and again for each credit attempt); a run never changes its
// tasks, it presents copies of them.
struct LoadedTest {
    TTest test;               // tasks by their numbers in the file
    TTestSettings settings;   // per-test settings; weights and links by file number
    PasswordInForce password; // read with the open test, kept until the next opening
    // Every opening seeds the generator afresh and keeps the seed, so that a
    // run's journal can load the test again exactly as it was; a replay
    // gives the seed to use.
    std::uint64_t openSeed = 0;
    std::optional<std::uint64_t> nextOpenSeed;
};

// The run: its state, the tasks as it presents them with what the pupil
// made of each, and its order.
struct RunSession {
    TRunState run;
    // The tasks in the run's order, each as the run presents it: copied
    // from the test as loaded, then ordered and arranged for the run (a
    // recorded run read back for review stands here too).
    int presentedCount = 0;
    std::array<TTestTask, kMaxTasks + 1> presented{};
    std::array<TTaskOutcome, kMaxTasks + 1> outcomes{};
    TaskOrder order{};
    RunScore score;           // of the run just recorded
    char runLetter = 'A';     // letter of monitoring result names
    bool idle = true;         // no cross-fade or start animation is running
};

struct Program : ProgramInstallation, LoadedTest, RunSession {
    Random random;
    // The real program reseeds at every run start; tests and the kit keep a
    // fixed seed so that a run can be replayed.
    bool reseedEachRun = true;

    int taskCount() const { return presentedCount; }
    bool testOpen() const { return !sets.testFolder.empty(); }
    TTestTask& task(int p) { return presented[static_cast<std::size_t>(p)]; }
    const TTestTask& task(int p) const { return presented[static_cast<std::size_t>(p)]; }
    TTaskOutcome& outcome(int p) { return outcomes[static_cast<std::size_t>(p)]; }
    const TTaskOutcome& outcome(int p) const { return outcomes[static_cast<std::size_t>(p)]; }
    // The task at the current position (only while 1 <= position <= N).
    TTestTask& currentTask() { return task(run.position); }
    TTaskOutcome& currentOutcome() { return outcome(run.position); }
};

// The run presents the test just loaded: its tasks copied, in file order.
void presentLoadedTest(Program& program);

// The counts of a finished run settled for recording: the completed count,
// the best result (credit) or 1, then the score and each task's share.
void settleFinishedRun(Program& program);

// The items of all tasks of the loaded test.
int totalItems(const Program& program);

// The counts scoring reads, from the live run.
RunCounts runCounts(const Program& program);
ScoreRules scoreRules(const Program& program);
