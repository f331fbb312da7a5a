// The review of a recorded run: the "Результат" menu's pages, reading a
// result and the six ticks that bring its display up, stepping through its
// tasks with the step button and by petal, the teacher's Insert that opens
// a monitoring result, and clearing the test's results into an archive.
// The run engine presents each task; the review decides which and when.
#pragma once
#include "results/local_time.h"
#include "results/result_archive.h"
#include "session/program.h"
#include "session/review_port.h"
#include "session/stage.h"
#include "session/timers.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class RunEngine;

// Names a page of the menu holds, and the fixed items under them.
constexpr int kResultsPerPage = 15;
inline constexpr const char* kClearItem = "Очистка ";
inline constexpr const char* kMonitoringItem = "Моніторинг";
inline constexpr const char* kNextPageItem = "      ---->";

struct ResultMenuPage {
    std::vector<std::string> names; // at most kResultsPerPage
    bool nextPage = false;          // "      ---->": more names follow
    bool monitoring = false;        // "Моніторинг" can be chosen
};

// Page 0, 1, ... of the open test's result list.
ResultMenuPage resultMenuPage(const ResultList& results, int page, const std::filesystem::path& testFolder);
// The test folder holds a monitoring file ("*.dm", letter case ignored).
bool hasMonitoringFile(const std::filesystem::path& testFolder);
// The test is under the installation's factory password: nothing is asked.
bool underFactoryPassword(const Program& program);
// The score and grade of a result read back, on the grading of the open test.
RunScore reviewScore(const Program& program);

// What the Insert key does with the result in review.
enum class InsertAction {
    Nothing,     // no result fit for a chart, or a run going on
    ShowChart,   // at once: no password to ask, or it was given in this review
    AskPassword, // then unlockByPassword() once it is accepted
};

class ResultReview : public ReviewPort {
public:
    static constexpr int kDisplaySteps = 6;

    ResultReview(Program& program, Stage& stage, Timers& timers, RunEngine& engine);

    // The result chart of the result in review (the monitoring window).
    void setChartRequest(std::function<void()> chart) { chart_ = std::move(chart); }

    // A test has just been opened: no result is selected, nothing unlocked.
    void testOpened() override;
    // The "Результат" list opens: a password typed from now on belongs to a
    // result command.
    void menuOpened();
    // A result name chosen in the menu: it is read and its display starts.
    // False when it could not be read ("Ошибка доступа ").
    bool openResult(const std::string& menuName);
    // One tick of the display start (the review-start timer).
    void displayTick() override;
    bool displayStarting() const;

    // The step button; false when it does not step (the run engine may then
    // take the press as the skip of a run).
    bool step();
    // A click on a petal; false when the review does not take it.
    bool clickPetal(int petal);
    // The result display of a run just recorded has ended: its tasks may be
    // stepped through from the first.
    void runRecorded() override;

    // Insert, with the run clock off and no task being presented.
    InsertAction insertAction() const;
    // The teacher's password was accepted for the result in review: a
    // monitoring result becomes steppable like a control-work one and its
    // display starts again, ending with its chart; any other shows its chart
    // at once.
    void unlockByPassword();
    bool unlocked() const { return unlocked_; }

    // "Очистка ", once allowed: the results go into an archive folder, the
    // list empties and the teacher is told where they are.
    ArchiveOutcome clearResults(const LocalTime& now);
    // "Моніторинг", once allowed: the charts are of all runs, no result is selected.
    void monitoringChosen();

    // The step button shows, can be pressed and steps (for tests and the window).
    bool stepButtonShown() const { return stepShown_; }
    bool steppable() const;

private:
    TWorkMode mode() const { return program_.run.resultMode; }
    bool stepsThrough() const;
    bool idle() const;
    void setStepActive(bool active);
    void showBannerAndStamp();
    void showCountsAndScore();
    void startDisplay();

    Program& program_;
    Stage& stage_;
    Timers& timers_;
    RunEngine& engine_;
    std::function<void()> chart_;
    int displayStep_ = 0;
    bool stepShown_ = false;
    bool stepUsable_ = false;
    bool unlocked_ = false;
    bool monitoringOpened_ = false; // a monitoring result unlocked by the password
};
