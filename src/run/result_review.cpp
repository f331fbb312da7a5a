/*
 * Opens a recorded result and lets its tasks be walked through again. openResult reads the file
 * into the run, then a timer drives displayTick, which draws the diagram in steps and at last
 * frees stepping; step and clickPetal then hand positions to the run engine. stepShown_,
 * stepUsable_ and run.skip together decide whether stepping is allowed, while unlocked_ and
 * monitoringOpened_ hold what the password has opened. runRecorded sets up the same stepping for a
 * run just finished, without the timed display.
 */
#include "run/result_review.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/result_reader.h"
#include "run/run_engine.h"
#include "scoring/scoring.h"

#include <algorithm>

namespace {

// Letter case does not matter, and something must stand before the dot: "a.DM" passes, ".dm" does
// not.
bool endsWithDm(const std::string& name)
{
    if (name.size() <= 3) return false;
    const std::string tail = name.substr(name.size() - 3);
    return tail[0] == '.' && (tail[1] == 'd' || tail[1] == 'D') && (tail[2] == 'm' || tail[2] == 'M');
}

// A recorded run keeps its tasks under their numbers in the test file, and
// so their weights.
RunCounts recordedCounts(const Program& p)
{
    RunCounts counts = runCounts(p);
    // Replaces the weights: tasks counts from 0 and weights from 1, so task 3 sets tasks[2] from
    // weights[3].
    for (int t = 1; t <= p.taskCount(); ++t)
        counts.tasks[static_cast<std::size_t>(t - 1)].weight = p.settings.weights[static_cast<std::size_t>(t)];
    return counts;
}

} // namespace

ResultMenuPage resultMenuPage(const ResultList& results, int page, const std::filesystem::path& testFolder)
{
    ResultMenuPage out;
    const std::size_t first = static_cast<std::size_t>(std::max(page, 0)) * kResultsPerPage;
    for (std::size_t k = first; k < results.names.size() && k < first + kResultsPerPage; ++k)
        out.names.push_back(results.names[k]);
    out.nextPage = results.names.size() > first + kResultsPerPage;
    out.monitoring = hasMonitoringFile(testFolder);
    return out;
}

bool hasMonitoringFile(const std::filesystem::path& testFolder)
{
    if (testFolder.empty()) return false;
    const auto names = files::regularFiles(testFolder);
    return std::any_of(names.begin(), names.end(), endsWithDm);
}

bool underFactoryPassword(const Program& p) { return !p.password.asks(p.installation.defaultPassword); }

RunScore reviewScore(const Program& p)
{
    ScoreRules rules = scoreRules(p);
    // The score follows the mode the run was made in, whatever the test is set to now.
    rules.mode = p.run.resultMode;
    return scoreRun(recordedCounts(p), rules);
}

ResultReview::ResultReview(Program& program, Stage& stage, Timers& timers, RunEngine& engine)
    : program_(program), stage_(stage), timers_(timers), engine_(engine)
{
}

void ResultReview::testOpened()
{
    timers_.stop(TimerId::ReviewStart);
    displayStep_ = 0;
    program_.sets.reviewedResult.clear();
    unlocked_ = monitoringOpened_ = false;
    stepShown_ = stepUsable_ = false;
}

// Locks the chart again until the password is given, but leaves monitoringOpened_ as it is.
void ResultReview::menuOpened() { unlocked_ = false; }

bool ResultReview::openResult(const std::string& menuName)
{
    TRunState& run = program_.run;
    // A review on screen gives way to the new one.
    if (run.reviewing) {
        run.reviewing = false;
        stage_.area.hideFormatControls();
        stage_.area.clearTaskArea();
        // The test's opening picture instead of the last task reviewed.
        stage_.question.startTransition(0);
    }
    // Ticks left from an earlier result must not draw over the one being read.
    timers_.stop(TimerId::ReviewStart);
    unlocked_ = monitoringOpened_ = false;
    stepUsable_ = false;
    const ResultReading reading = readResult(program_, menuName, stage_.messages);
    if (!reading.loaded) {
        program_.sets.reviewedResult.clear();
        setStepActive(false);
        return false;
    }
    std::string name(menuName);
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    program_.sets.reviewedResult = name;
    stepShown_ = reading.stepButton;
    stage_.controls.setSkipVisible(stepShown_);
    startDisplay();
    return true;
}

void ResultReview::startDisplay()
{
    displayStep_ = 0;
    stepUsable_ = false;
    // Each start counts from tick 1 again; displayTick stops the timer itself on the sixth tick.
    timers_.start(TimerId::ReviewStart);
}

bool ResultReview::displayStarting() const { return timers_.isActive(TimerId::ReviewStart); }

bool ResultReview::stepsThrough() const
{
    const TWorkMode m = mode();
    return m == TWorkMode::Training || m == TWorkMode::ControlWork || m == TWorkMode::Monitoring;
}

void ResultReview::setStepActive(bool active)
{
    // The flag, the look and the button are changed together, because steppable asks for both flag
    // and look.
    program_.run.skip = active;
    program_.run.skipLook = active ? SkipLook::Active : SkipLook::Inactive;
    stage_.controls.setSkipLook(program_.run.skipLook);
}

void ResultReview::showBannerAndStamp()
{
    stage_.diagram.showPupilBanner(program_.run.pupilName);
    stage_.diagram.stampResultName(program_.run.resultName, program_.run.sorted);
}

void ResultReview::showCountsAndScore()
{
    Program& p = program_;
    TRunState& run = p.run;
    const TWorkMode m = mode();
    // A monitoring result opened by the teacher counts like a control work.
    if (m != TWorkMode::Monitoring || monitoringOpened_)
        stage_.diagram.showProgress(run.itemsCounted, run.errorTotal,
                                    progressText(run.itemsCounted, run.errorTotal, p.settings.showPercent));
    showBannerAndStamp();
    stage_.diagram.drawModeIcon(m, 0);
    if (m == TWorkMode::Credit)
        stage_.diagram.showBest(creditText(run.bestCorrect, totalItems(p), p.settings.showPercent));
    else
        run.bestCorrect = 1;
    run.reviewing = false;
    p.score = reviewScore(p);
    stage_.diagram.showFinalResult(p.settings.gradingSystem, p.score.grade, p.score.gradeShown);
}

void ResultReview::displayTick()
{
    TRunState& run = program_.run;
    switch (++displayStep_) {
    case 1:
        if (run.okLit()) {
            run.okLook = OkLook::Off;
            stage_.controls.setOkLook(OkLook::Off);
        }
        break;
    case 2: setStepActive(stepsThrough() && run.savedCompleted >= 1); break;
    case 3:
        stage_.diagram.drawFlower(program_.taskCount(), run.savedCompleted, false);
        showCountsAndScore();
        break;
    case 4: break; // the diagram is composed and repainted between the ticks
    case 5:
        stage_.diagram.showClock(run.elapsedSeconds, program_.settings.timeLimit * 60, false);
        // Stepping still waits for the sixth tick, since idle is false while this timer runs.
        stepUsable_ = true;
        break;
    default:
        timers_.stop(TimerId::ReviewStart);
        displayStep_ = 0;
        // A monitoring chart waits for the redrawn counts; unlockByPassword opens the chart of the
        // other modes at once.
        if (monitoringOpened_ && chart_) chart_();
        break;
    }
}

bool ResultReview::idle() const
{
    return !timers_.isActive(TimerId::RunClock) && !program_.run.inProgress() &&
           !timers_.isActive(TimerId::Presentation) && !timers_.isActive(TimerId::ReviewStart) &&
           !timers_.isActive(TimerId::ResultAnimation) && !timers_.isActive(TimerId::EndAnimation);
}

bool ResultReview::steppable() const
{
    const TRunState& run = program_.run;
    // step raises the position before showing it, so it must still be below the task count here.
    return stepShown_ && stepUsable_ && run.skip && run.skipLook == SkipLook::Active && idle() &&
           run.position < program_.taskCount() && run.elapsedSeconds > 0 && run.end != RunEnd::Aborted &&
           stepsThrough();
}

bool ResultReview::step()
{
    if (!steppable()) return false;
    TRunState& run = program_.run;
    run.reviewing = true;
    ++run.position;
    // Only the petal changes: the disc keeps the counts and the grade the
    // display start drew.
    stage_.diagram.markPetal(run.position, PetalColour::Review);
    engine_.showTask(run.position);
    // With 3 tasks completed out of 5, the third step shows position 3 and switches the button
    // off, although two positions remain.
    if (run.position >= run.completedCount) setStepActive(false);
    return true;
}

bool ResultReview::clickPetal(int petal)
{
    Program& p = program_;
    TRunState& run = p.run;
    // reviewing must already be set, so on a result just opened a petal answers after the first
    // step.
    if (!run.reviewing || !p.testOpen() || !idle() || petal < 1 || petal > p.taskCount()) return false;
    // Petals follow the run's order and outcomes the task numbers: if order[2] is 5, petal 2 takes
    // its colour from outcome 5. The chosen petal is marked after the loop, which could otherwise
    // paint it over.
    for (int position = 1; position <= p.taskCount(); ++position)
        if (p.outcome(p.order[static_cast<std::size_t>(position)]).done)
            stage_.diagram.markPetal(position, PetalColour::Done);
    stage_.diagram.markPetal(petal, PetalColour::Review);
    run.position = petal;
    engine_.showTask(petal);
    // Does not bring the button back once step has switched it off at the last completed task.
    if (run.skip) setStepActive(true);
    return true;
}

void ResultReview::runRecorded()
{
    TRunState& run = program_.run;
    // No display start runs here, so stepping is freed at once.
    stepUsable_ = true;
    // A monitoring run is looked at again only with the teacher.
    stepShown_ = (mode() == TWorkMode::Training || mode() == TWorkMode::ControlWork) && run.completedCount >= 1;
    stage_.controls.setSkipVisible(stepShown_);
    setStepActive(stepShown_);
}

InsertAction ResultReview::insertAction() const
{
    if (!idle() || program_.sets.reviewedResult.empty() || !stepsThrough()) return InsertAction::Nothing;
    // The chart opens without asking while the factory password is in force or after
    // unlockByPassword.
    return underFactoryPassword(program_) || unlocked_ ? InsertAction::ShowChart : InsertAction::AskPassword;
}

void ResultReview::unlockByPassword()
{
    if (program_.sets.reviewedResult.empty() || !stepsThrough()) return;
    unlocked_ = true;
    showBannerAndStamp();
    stepShown_ = true;
    stage_.controls.setSkipVisible(true);
    // A monitoring result is drawn afresh, since its progress was held back before; with
    // monitoringOpened_ set the display now includes it and ends with the chart. Position 0 makes
    // the next step show the first task.
    if (mode() == TWorkMode::Monitoring) {
        monitoringOpened_ = true;
        program_.run.position = 0;
        startDisplay();
    } else if (chart_) {
        chart_();
    }
}

ArchiveOutcome ResultReview::clearResults(const LocalTime& now)
{
    Program& p = program_;
    ArchiveOutcome out = archiveResults(p.sets.testFolder, now);
    for (std::size_t k = 0; k < out.failed.size(); ++k) stage_.messages.showMessage(cpText("Помилка"));
    // Counted anew from the folder, because files that failed to move still belong in the menu.
    p.sets.results = countResults(p.sets.testFolder);
    p.sets.reviewedResult.clear();
    stage_.controls.setMenuEnabled(MenuCaption::Result, p.sets.results.count > 0);
    if (out.moved > 0)
        stage_.messages.showMessage(cpText("Результати перенесено до теки «" + out.folder + "» у теці тесту"));
    return out;
}

// With no result name left, insertAction answers Nothing until another result is opened.
void ResultReview::monitoringChosen() { program_.sets.reviewedResult.clear(); }
