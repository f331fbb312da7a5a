#include "run/run_engine.h"
#include "content/test_loader.h"
#include "content/test_opening.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "run/task_order.h"
#include "scoring/scoring.h"

#include <algorithm>

namespace {

constexpr int kResultFrames = 69;
constexpr int kDiaTick = 8;
constexpr int kFirstSpinTick = 11;
constexpr int kMaxFreeHints = 2;
constexpr const char* kUkrainianLayout = "00000422";

int limitSeconds(const Program& p) { return p.settings.timeLimit * 60; }

int totalItems(const Program& p)
{
    int sum = 0;
    for (int t = 1; t <= p.taskCount(); ++t) sum += p.task(t).items;
    return sum;
}

} // namespace

int jumpDelaySeconds(const Text& effect)
{
    if (effect == cpText("Проявлення")) return 3;
    if (effect == cpText("Падіння") || effect == cpText("В`їзд")) return 2;
    return 1;
}

RunEngine::RunEngine(Program& program, Stage& stage, Timers& timers, FormatSet& formats)
    : program_(program), stage_(stage), timers_(timers), formats_(formats)
{
}

TaskFormat& RunEngine::currentFormat() { return formats_.forFormat(program_.currentTask().format); }

bool RunEngine::currentTaskExists() const
{
    return program_.run.position >= 1 && program_.run.position <= program_.taskCount();
}

void RunEngine::setOk(OkLook look)
{
    program_.run.okLit = look == OkLook::On;
    stage_.setOkLook(look);
}

void RunEngine::setSkip(SkipLook look, bool active)
{
    program_.run.skip = active;
    program_.run.skipLook = look;
    stage_.setSkipLook(look);
}

void RunEngine::resetOutcomes()
{
    for (auto& o : program_.outcomes) o = TTaskOutcome{};
}

// ---- opening a test ------------------------------------------------------

int RunEngine::openTest(const std::string& menuCaption)
{
    Program& p = program_;
    for (TimerId id : {TimerId::Start, TimerId::Presentation, TimerId::RunClock, TimerId::Judging,
                       TimerId::EndAnimation, TimerId::ResultAnimation, TimerId::Pointer})
        timers_.stop(id);
    const OpenRequest request{p.programFolder, p.sets.setName, menuCaption, p.installation.defaultPassword,
                              p.runLetter};
    const TestOpening opening = ::openTest(request, p.test, p.settings, p.random, &stage_);
    p.sets.previousTestFolder = p.sets.testFolder;
    p.sets.testName = opening.testName;
    p.run = TRunState{};
    p.score = RunScore{};
    resetTaskOrder(p);
    resetOutcomes();
    setSkip(SkipLook::Inactive, false);
    if (opening.n < 0) {
        p.sets.testFolder.clear();
        setOk(OkLook::Blank);
        stage_.setMenuEnabled(MenuCaption::Settings, false);
        stage_.setMenuEnabled(MenuCaption::Result, false);
        return -1;
    }
    p.sets.testFolder = opening.folder;
    if (opening.n == 0) {
        setOk(OkLook::Blank);
        return 0;
    }
    const int n = opening.n;
    stage_.showSetName();
    stage_.showTitleCard(p.test.title);
    p.run.resultName = opening.resultName;
    p.sets.results = opening.results;
    stage_.setSkipVisible(p.settings.guessingCode != 1);
    p.run.attempts = p.settings.mode == TWorkMode::Credit ? 1 : 0;
    stage_.drawFlower(n, 0, true);
    stage_.showClock(0, limitSeconds(p), true);
    stage_.drawModeIcon(p.settings.mode, 0);
    stage_.setMenuEnabled(MenuCaption::Result, p.sets.results.count > 0);
    p.run.okEnabled = true;
    if (p.settings.personification) stage_.setKeyboardLayout(kUkrainianLayout);
    stage_.playSound("Start");
    // The opening effect brings the idle picture in; its presentation step
    // then lights OK. Reopening the same test just lights it.
    if (p.sets.testFolder != p.sets.previousTestFolder) {
        stage_.startTransition(0);
        timers_.start(TimerId::Presentation);
    } else {
        setOk(OkLook::On);
    }
    return n;
}

// ---- the buttons ---------------------------------------------------------

void RunEngine::pressOk()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (run.okEnabled && run.position == 0 && p.idle && !timers_.isActive(TimerId::Presentation) &&
        p.testOpen() && p.taskCount() >= 1) {
        p.sets.previousTestFolder.clear();
        setOk(OkLook::Off);
        timers_.start(TimerId::Start);
    } else if (run.answerReady && currentTaskExists() && !timers_.isActive(TimerId::Judging)) {
        startJudging();
    }
    if (run.wait) {
        run.windowHint.fill(false);
        run.okEnabled = false;
        run.wait = false;
        setOk(OkLook::Off);
        if (!run.hintedTaskMoved) run.position = nextTask(run.position);
        run.hintedTaskMoved = false;
        showTask(run.position);
    }
}

void RunEngine::startJudging()
{
    TRunState& run = program_.run;
    run.taskAreaLocked = true;
    run.okEnabled = false;
    setOk(OkLook::Off);
    timers_.start(TimerId::Judging);
}

void RunEngine::showTaskAgain() { showTask(program_.run.position); }

void RunEngine::pressSkip()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (p.settings.guessingCode == 1 || !run.skip || run.skipLook != SkipLook::Active) return;
    if (!timers_.isActive(TimerId::RunClock) || !currentTaskExists() || !freeNavigationMode(p.settings.mode))
        return;
    if (run.taskAreaLocked || p.currentOutcome().done || timers_.isActive(TimerId::Judging)) return;
    setSkip(SkipLook::Used, false);
    run.taskAreaLocked = true;
    FormatContext c = context();
    currentFormat().skip(c);
}

void RunEngine::clickWindow(int window)
{
    if (program_.run.taskAreaLocked || !currentTaskExists() || program_.run.reviewing) return;
    FormatContext c = context();
    currentFormat().click(c, window);
}

// ---- the run -------------------------------------------------------------

void RunEngine::timerFired(TimerId id)
{
    switch (id) {
    case TimerId::Start:
        timers_.stop(TimerId::Start);
        startRun();
        break;
    case TimerId::Presentation: presentationStep(); break;
    case TimerId::RunClock: clockTick(); break;
    case TimerId::Judging: judgingStep(); break;
    case TimerId::EndAnimation: endAnimationTick(); break;
    case TimerId::ResultAnimation: resultAnimationTick(); break;
    case TimerId::Pointer:
    case TimerId::Count: break;
    }
}

bool RunEngine::reloadForNextAttempt()
{
    Program& p = program_;
    const int loaded = loadTest(p.sets.testFolder, p.test, p.random, &stage_) - 1;
    resetTaskOrder(p);
    resetOutcomes();
    return loaded >= 1;
}

void RunEngine::startRun()
{
    Program& p = program_;
    TRunState& run = p.run;
    stage_.showQuestionArea();
    run.okEnabled = false;
    run.inProgress = true;
    run.timedOut = false;
    run.iconArmed = true;
    run.endReached = false;
    run.wait = false;
    run.hintedTaskMoved = false;
    if (run.attempts < 2) {
        run.elapsedSeconds = 0;
        run.lastJumpSecond = 0;
        run.okUnlockSecond = -1;
        stage_.showPupilBanner(run.pupilName);
        resetOutcomes();
        timers_.start(TimerId::RunClock);
    }
    if (run.attempts <= 1) {
        run.bestCorrect = 0;
    } else {
        if (!reloadForNextAttempt()) {
            // The test file went away between attempts: the run cannot go on.
            timers_.stop(TimerId::RunClock);
            run.inProgress = false;
            run.iconArmed = false;
            p.sets.testFolder.clear();
            setOk(OkLook::Blank);
            return;
        }
        stage_.drawFlower(p.taskCount(), 0, false);
        stage_.drawModeIcon(p.settings.mode, run.freeHintsUsed);
        run.bestCorrect = std::max(run.bestCorrect, run.itemsCounted - run.errorTotal);
        stage_.showBest(creditText(run.bestCorrect, totalItems(p), p.settings.showPercent));
        stage_.showPupilBanner(run.pupilName);
    }
    for (int t = 1; t <= kMaxTasks; ++t)
        p.outcome(t).guessableErrors = p.settings.mode == TWorkMode::Credit ? -1 : 0;
    buildTaskOrder(p);
    run.position = 1;
    run.itemsCounted = 0;
    run.errorTotal = 0;
    run.answerReady = false;
    showTask(1);
}

int RunEngine::nextTask(int position) const
{
    const Program& p = program_;
    const int n = p.taskCount();
    if (position < n && !p.outcome(position + 1).done) return position + 1;
    for (int t = 1; t <= n; ++t)
        if (!p.outcome(t).done) return t;
    return n + 1;
}

void RunEngine::moveOn()
{
    program_.run.position = nextTask(program_.run.position);
    showTask(program_.run.position);
}

void RunEngine::renderEndMessage(const Text& message)
{
    stage_.renderQuestion(message);
    stage_.showSetName();
}

void RunEngine::bookUndoneTasksWrong()
{
    Program& p = program_;
    for (int t = 1; t <= p.taskCount(); ++t) {
        TTaskOutcome& o = p.outcome(t);
        if (o.done) continue;
        o.errors = p.task(t).items;
        p.run.errorTotal += p.task(t).items;
        p.run.itemsCounted += p.task(t).items;
    }
}

void RunEngine::showTask(int row)
{
    Program& p = program_;
    TRunState& run = p.run;
    const bool credit = p.settings.mode == TWorkMode::Credit;
    run.windowHint.fill(false);
    run.windowAnsweredCorrectly.fill(false);
    if (limitSeconds(p) - 4 >= run.elapsedSeconds || run.reviewing) {
        if (credit && run.errorTotal > 0) {
            stage_.playSound("Return");
            renderEndMessage(cpText("Спроба невдала"));
        } else if (run.errorTotal != -1) {
            if (row > p.taskCount()) {
                stage_.playSound("test");
                stage_.renderQuestion(cpText(" Тест завершено"));
                setOk(OkLook::Blank);
                run.inProgress = false;
                run.okEnabled = false;
                run.completedCount = run.position - 1;
                stage_.showSetName();
            } else {
                if (run.position == 1) stage_.playSound("Home");
                const int shown = run.reviewing ? p.order[static_cast<std::size_t>(row)] : row;
                stage_.renderQuestion(p.task(shown).text);
            }
        } else {
            stage_.playSound("Break");
            run.iconArmed = false;
            run.position = 1;
            run.answerReady = false;
            renderEndMessage(cpText(" Тест перервано"));
        }
    } else {
        stage_.playSound("time");
        run.inProgress = false;
        run.okEnabled = false;
        run.timedOut = true;
        run.answerReady = false;
        if (credit) {
            run.completedCount = std::max(run.completedCount, run.position - 1);
        } else {
            run.completedCount = 0;
            for (int t = 1; t <= p.taskCount(); ++t)
                if (p.outcome(t).done) ++run.completedCount;
        }
        renderEndMessage(cpText("Час закінчено"));
        setOk(OkLook::Blank);
        setSkip(SkipLook::Inactive, false);
        if (!credit) bookUndoneTasksWrong();
    }
    stage_.startTransition(2);
    timers_.start(TimerId::Presentation);
}

void RunEngine::presentationStep()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (stage_.transitionPending()) {
        stage_.transitionStep();
        return;
    }
    stage_.setMenuEnabled(MenuCaption::Exit, true);
    const bool taskCurrent = currentTaskExists();
    bool attachment = false;
    if (run.okEnabled && !run.okLit) setOk(OkLook::On);
    if (taskCurrent) attachment = stage_.prepareAttachment(p.order[static_cast<std::size_t>(run.position)]);
    stage_.hideFormatControls();
    timers_.stop(TimerId::Presentation);
    const TWorkMode mode = p.settings.mode;
    const bool credit = mode == TWorkMode::Credit;
    const bool clockRuns = timers_.isActive(TimerId::RunClock);
    FormatContext c = context();
    if (run.reviewing) {
        if (taskCurrent) currentFormat().presentForReview(c);
    } else if (taskCurrent && run.inProgress && clockRuns && (!credit || run.errorTotal == 0)) {
        const TTestTask& t = p.currentTask();
        stage_.clearTaskArea();
        stage_.showFormatCaption(formatCaption(t.format, t.correctCount), attachment);
        stage_.markPetal(run.position, PetalColour::Chosen);
        stage_.showTaskNumber(run.position);
        currentFormat().present(c);
    } else {
        if (!(credit && run.inProgress)) timers_.stop(TimerId::RunClock);
        if (run.position > 0) {
            // Only a run that can still be recorded invites the click on its icon.
            if (!run.inProgress && run.iconArmed) {
                run.endAnimationTicks = 0;
                timers_.start(TimerId::EndAnimation);
            }
            run.endReached = true;
            if (!run.reviewing) {
                run.taskAreaLocked = true;
                stage_.clearTaskArea();
            }
            run.okUnlockSecond = run.elapsedSeconds + 1;
            if (credit && run.inProgress) {
                if (run.completedCount < run.position) run.completedCount = run.position - 2;
                run.position = 0;
                ++run.attempts;
            }
        }
    }
    if (freeNavigationMode(mode) && run.inProgress && !run.skip && currentTaskExists() && !run.reviewing &&
        currentFormat().skipsAfterPresenting())
        setSkip(SkipLook::Active, true);
    if (run.position > p.taskCount() && timers_.isActive(TimerId::RunClock) && !run.reviewing)
        setSkip(SkipLook::Inactive, false);
}

void RunEngine::clockTick()
{
    Program& p = program_;
    TRunState& run = p.run;
    const int limit = limitSeconds(p);
    if (run.elapsedSeconds == run.okUnlockSecond && run.inProgress) {
        run.okEnabled = true;
        setOk(OkLook::On);
    }
    if (run.elapsedSeconds == 1) {
        stage_.setMenuEnabled(MenuCaption::Test, false);
        stage_.setMenuEnabled(MenuCaption::Settings, false);
        stage_.setMenuEnabled(MenuCaption::Result, false);
    }
    if (run.elapsedSeconds + 9 == limit)
        for (int t = 1; t <= p.taskCount(); ++t)
            if (!p.outcome(t).done && t != run.position) stage_.markPetal(t, PetalColour::LastCall);
    ++run.elapsedSeconds;
    if (run.elapsedSeconds - 1 > limit) {
        stage_.showClock(run.elapsedSeconds, limit, false);
        timers_.stop(TimerId::RunClock);
        run.inProgress = false;
        setSkip(SkipLook::Inactive, false);
        endOnTimeIfIdle();
    } else {
        stage_.showClock(run.elapsedSeconds, limit, true);
    }
}

// When the time is up and the task on screen holds nothing to confirm (or
// the run only waits for OK), the run ends by itself; a pupil in the middle
// of an answer may still confirm it.
void RunEngine::endOnTimeIfIdle()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (!currentTaskExists() || run.reviewing || run.errorTotal == -1) return;
    if (timers_.isActive(TimerId::Judging) || timers_.isActive(TimerId::Presentation)) return;
    FormatContext c = context();
    if (!run.wait && currentFormat().hasAnswer(c)) return;
    run.wait = false;
    run.hintedTaskMoved = false;
    run.taskAreaLocked = true;
    showTask(run.position);
}

void RunEngine::judgingStep()
{
    Program& p = program_;
    timers_.stop(TimerId::Judging);
    if (p.run.reviewing) {
        showTask(p.run.position);
        return;
    }
    if (!currentTaskExists()) return;
    stage_.playSound("Next");
    p.currentOutcome().done = true;
    FormatContext c = context();
    if (!currentFormat().judge(c)) return;
    if (p.run.wait) setOk(OkLook::On);
    else moveOn();
}

void RunEngine::jumpToPetal(int petal)
{
    Program& p = program_;
    TRunState& run = p.run;
    if (run.reviewing || !currentTaskExists()) return;
    FormatContext c = context();
    const bool allowed = timers_.isActive(TimerId::RunClock) &&
                         run.elapsedSeconds - run.lastJumpSecond >= jumpDelaySeconds(p.appearance.effect) &&
                         p.testOpen() && !currentFormat().hasAnswer(c) && !p.currentOutcome().done &&
                         !timers_.isActive(TimerId::Presentation) && !timers_.isActive(TimerId::Judging) &&
                         freeNavigationMode(p.settings.mode) && run.elapsedSeconds < limitSeconds(p) - 10 &&
                         !p.settings.noFreeNavigation;
    if (!allowed || petal < 1 || petal > p.taskCount()) return;
    for (int t = 1; t <= p.taskCount(); ++t)
        if (!p.outcome(t).done) stage_.markPetal(t, PetalColour::NotDone);
    if (p.outcome(petal).done || petal == run.position) return;
    run.position = petal;
    run.lastJumpSecond = run.elapsedSeconds;
    stage_.markPetal(petal, PetalColour::Chosen);
    showTask(petal);
}

// ---- the mode icon -------------------------------------------------------

void RunEngine::modeIconClick()
{
    const TRunState& run = program_.run;
    if (!run.iconArmed) return;
    if (!run.inProgress && run.endReached && timers_.isActive(TimerId::EndAnimation)) recordRun();
    else if (program_.settings.mode == TWorkMode::Hint && run.freeHintsUsed < kMaxFreeHints &&
             !timers_.isActive(TimerId::Presentation))
        freeHint();
}

void RunEngine::freeHint()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (!run.inProgress || !currentTaskExists() || p.currentOutcome().done || run.wait || run.taskAreaLocked ||
        timers_.isActive(TimerId::Judging))
        return;
    TaskFormat& format = currentFormat();
    if (!format.okOnFromStart() && run.okLit) return;
    FormatContext c = context();
    format.freeHint(c);
    relocateHintedTask(p, run.position, run.freeHintsUsed);
    run.hintedTaskMoved = true;
    // The hinted task has moved away: OK must only go on, never judge
    // whatever now stands at this place.
    run.answerReady = false;
    run.wait = true;
    run.taskAreaLocked = true;
    setOk(OkLook::On);
    ++run.freeHintsUsed;
    stage_.drawModeIcon(p.settings.mode, run.freeHintsUsed);
}

void RunEngine::recordRun()
{
    Program& p = program_;
    TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    timers_.stop(TimerId::EndAnimation);
    run.iconArmed = false;
    stage_.drawModeIcon(mode, run.freeHintsUsed);
    settleFinishedRun(p);
    if (mode == TWorkMode::Credit) stage_.drawFlower(p.taskCount(), run.completedCount, false);
    if (mode == TWorkMode::Hint || mode == TWorkMode::Training || mode == TWorkMode::ControlWork)
        stage_.showProgress(run.itemsCounted, run.errorTotal,
                            progressText(run.itemsCounted, run.errorTotal, p.settings.showPercent));
    stage_.playSound(p.score.sound);
    if (recorder_) recorder_->recordRun(p);
    p.sets.testFolder.clear();
    run.resultFrame = 0;
    timers_.start(TimerId::ResultAnimation);
}

void RunEngine::endAnimationTick()
{
    TRunState& run = program_.run;
    ++run.endAnimationTicks;
    if (run.endAnimationTicks == kDiaTick) stage_.playSound("Dia");
    if (run.endAnimationTicks >= kFirstSpinTick) stage_.spinIconFrame(run.endAnimationTicks);
}

void RunEngine::resultAnimationTick()
{
    Program& p = program_;
    TRunState& run = p.run;
    stage_.revealFrame(run.resultFrame, p.score.gradeShown ? p.score.grade : 0);
    if (++run.resultFrame < kResultFrames) return;
    timers_.stop(TimerId::ResultAnimation);
    stage_.setMenuEnabled(MenuCaption::Test, true);
    run.position = 0;
    stage_.showFinalResult(p.settings.gradingSystem, p.score.grade, p.score.gradeShown);
    if (recorder_) recorder_->resultShown(p);
}

// ---- abort ---------------------------------------------------------------

void RunEngine::abortRun()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (!timers_.isActive(TimerId::RunClock)) return;
    for (MenuCaption m : {MenuCaption::Settings, MenuCaption::Result, MenuCaption::Decor, MenuCaption::Exit,
                          MenuCaption::Help})
        stage_.setMenuEnabled(m, false);
    stage_.setMenuEnabled(MenuCaption::Test, true);
    for (TimerId id : {TimerId::Judging, TimerId::Presentation, TimerId::RunClock, TimerId::Pointer,
                       TimerId::ResultAnimation})
        timers_.stop(id);
    stage_.hideFormatControls();
    run.okEnabled = false;
    p.runLetter = static_cast<char>('A' + p.random(24));
    run.errorTotal = -1;
    run.inProgress = false;
    run.wait = false;
    p.sets.testFolder.clear();
    setOk(OkLook::Blank);
    if (freeNavigationMode(p.settings.mode)) setSkip(SkipLook::Inactive, false);
    showTask(run.position);
}
