// A whole run in a test: a temporary installation with one compiled test,
// the real engine and formats, the fake Stage and the manual clock.
//
//   RunHarness h({singleChoiceTask("2 + 2?", {"4", "5"})}, settings);
//   h.start();            // OK, the start tick, the first task presented
//   h.answer("A");        // click the window with letter A, OK, judging
#pragma once
#include "formats/format_modules.h"
#include "session/manual_clock.h"
#include "session/program.h"
#include "run/run_engine.h"
#include "support/run_fake_stage.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Tasks in the canonical arrangement the test file writer takes: the
// correct variants first.
TTestTask singleChoiceTask(const std::string& textUtf8, const std::vector<std::string>& variantsUtf8);
TTestTask multipleChoiceTask(const std::string& textUtf8, const std::vector<std::string>& variantsUtf8,
                             int correct, bool numberShown = false);
// n single-choice tasks "Task t" with `variants` variants each.
std::vector<TTestTask> singleChoiceTasks(int n, int variants = 4);

// The settings the scenarios start from: the defaults of a test of n tasks,
// without the registration card.
TTestSettings runSettings(int n, TWorkMode mode = TWorkMode::Training);

// Writes programFolder/Base_U/set/test with test.txt and Config.ini.
std::filesystem::path installTest(const std::filesystem::path& programFolder, const std::string& set,
                                  const std::string& test, const std::vector<TTestTask>& tasks,
                                  const TTestSettings& settings, std::uint64_t seed = 5);

class RunHarness {
public:
    RunHarness(const std::vector<TTestTask>& tasks, const TTestSettings& settings, std::uint64_t seed = 7);
    ~RunHarness();
    RunHarness(const RunHarness&) = delete;
    RunHarness& operator=(const RunHarness&) = delete;

    Program& program() { return *program_; }
    TRunState& run() { return program_->run; }
    FakeStage& stage() { return stage_; }
    ManualClock& clock() { return clock_; }
    RunEngine& engine() { return *engine_; }
    const std::filesystem::path& folder() const { return folder_; }
    int openResult() const { return opened_; }

    void advanceMs(std::int64_t ms) { clock_.advance(ms); }
    void advanceSeconds(int s) { clock_.advance(1000LL * s); }
    // Lets the pending start, transition, presentation and judging steps run.
    void settle();
    // OK, then whatever it set going.
    void pressOk();
    // OK on the ready test: the run starts and its first task is presented.
    void start() { pressOk(); }

    // The window of the current task holding the variant with this letter.
    int windowOf(char letter);
    void click(char letter);
    // Clicks the windows holding the letters, presses OK and lets judging run.
    void answer(const std::string& letters);
    // One act of the pupil, then whatever it set going.
    void act(const PupilAct& act);
    // The acts that give this answer to the current task, written as its
    // answer record is ("BCA", "B|С", "_"), without OK; then with OK.
    void give(const std::string& answerUtf8);
    void answerWith(const std::string& answerUtf8);
    // Answers the current task right or wrong (single choice: "A" or "B").
    void answerRight();
    void answerWrong();

    // The current task's number in the test file.
    int currentNumber() const;
    bool presenting() const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<Program> program_;
    FakeStage stage_;
    ManualClock clock_;
    FormatModules formats_;
    std::unique_ptr<RunEngine> engine_;
    int opened_ = -1;
};
