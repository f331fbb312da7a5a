/*
 * Drives a test run from opening the test to showing its recorded result. Control passes along by
 * timers: a handler changes the run state, starts a timer and returns, and timerFired() takes up
 * the next stage. A usual task goes through showTask(), presentationStep(), the pupil's acts,
 * startJudging(), judgingStep() and moveOn(), which leads back to showTask(). The stages share
 * program_.run, so its flags together with the active timers tell which acts are taken at a
 * moment. What depends on a task's format is left to the TaskFormat found for it, which works on a
 * FormatContext built for the call.
 */
#include "run/run_engine.h"
#include "content/test_loader.h"
#include "content/test_opening.h"
#include "core/cp1251.h"
#include "run/registration_card.h"
#include "run/task_order.h"
#include "scoring/scoring.h"
#include "session/recording_steps.h"
#include "session/run_animation.h"
#include "session/work_mode_rules.h"

#include <algorithm>

namespace {

// Free hints a pupil may take in one hint-mode run.
constexpr int kMaxFreeHints = 2;

// The limit is set in minutes while the run counts seconds: 20 becomes 1200.
int limitSeconds(const Program& p) { return p.settings.timeLimit * 60; }

} // namespace

// The recorder, the review and the journal are no arguments here, so the methods below test each
// for being set before they use it.
RunEngine::RunEngine(Program& program, Stage& stage, Timers& timers, FormatLookup& formats)
    : program_(program), stage_(stage), timers_(timers), formats_(formats)
{
}

// Needs a position that holds a task: the callers here test currentTaskExists() first.
TaskFormat& RunEngine::currentFormat() { return formats_.forFormat(program_.currentTask().format); }

// Task and outcome are taken at the given index, but the position handed over is the run's own.
// The two differ when bookUndoneTasksWrong() walks through the tasks, so a format must not take
// the position for the index of its task.
FormatContext RunEngine::contextOf(int index)
{
    Program& p = program_;
    TRunState& run = p.run;
    // Past the last task there is no task; the last slot stands in, untouched.
    const int at = std::clamp(index, 0, kMaxTasks);
    const TTestTask& task = p.task(at);
    // The values go in by position, and the task position and the task count stand side by side,
    // so swapping them would still compile. During a review the mode is the one the result was
    // made in, not that of the open test. The flag after the reviewing one is true only when a run
    // is neither going on nor ended.
    return {task,
            p.outcome(at),
            run.position,
            p.taskCount(),
            run,
            run,
            p.settings,
            run.reviewing ? run.resultMode : p.settings.mode,
            run.reviewing,
            !run.inProgress() && run.end == RunEnd::None,
            p.appearance,
            p.inputLanguage,
            stage_,
            stage_.views.of(task.format),
            timers_,
            *this};
}

// Position 0 means that no task is up: before a run, between credit attempts, after the result is
// shown. nextTask() gives one past the last when all are done. With 12 tasks both 0 and 13 fail
// here.
bool RunEngine::currentTaskExists() const
{
    return program_.run.position >= 1 && program_.run.position <= program_.taskCount();
}

// Only the look changes. Whether a press does anything is decided in pressOk() by okEnabled,
// answerReady and wait.
void RunEngine::setOk(OkLook look)
{
    program_.run.okLook = look;
    stage_.controls.setOkLook(look);
}

// pressSkip() wants both the flag and the Active look, so the two are changed together here.
void RunEngine::setSkip(SkipLook look, bool active)
{
    program_.run.skip = active;
    program_.run.skipLook = look;
    stage_.controls.setSkipLook(look);
}

void RunEngine::resetOutcomes()
{
    for (auto& o : program_.outcomes) o = TTaskOutcome{};
}

// ---- opening a test ------------------------------------------------------

OpenOutcome RunEngine::openTest(const std::string& menuCaption)
{
    Program& p = program_;
    // Every timer that timerFired() serves is stopped first; one left running would fire into the
    // state of the new test.
    for (TimerId id : {TimerId::Start, TimerId::Presentation, TimerId::RunClock, TimerId::Judging,
                       TimerId::EndAnimation, TimerId::ResultAnimation, TimerId::Pointer, TimerId::ReviewStart,
                       TimerId::OkHold})
        timers_.stop(id);
    // The journal and the review let go of the former test while its state is still in place.
    closeJournal();
    if (review_) review_->testOpened();
    // A seed given in advance wins and serves for one opening only. Otherwise the clock or the
    // running generator supplies it. Seeding right before the load makes the draws of the load
    // follow from openSeed alone.
    p.openSeed = p.nextOpenSeed ? *p.nextOpenSeed : p.reseedEachRun ? Random::clockSeed() : p.random.nextSeed();
    p.nextOpenSeed.reset();
    p.random.seed(p.openSeed);
    const OpenRequest request{p.programFolder, p.sets.setName, menuCaption, p.installation.defaultPassword,
                              p.runLetter};
    // The leading colons reach the free function; inside the class the plain name means this
    // method.
    const TestOpening opening =
        ::openTest(request, p.test, p.settings, p.random, &stage_.messages, formats_.testFileBlocks());
    presentLoadedTest(p);
    p.password.adopt(p.settings.password);
    p.sets.testName = opening.testName;
    // Run, score, order and outcomes are wiped before the failure check, so a failed opening
    // leaves nothing of the former run either.
    p.run = TRunState{};
    p.score = RunScore{};
    resetTaskOrder(p);
    resetOutcomes();
    stage_.card.hideControls();
    setSkip(SkipLook::Inactive, false);
    if (opening.failed()) {
        p.sets.testFolder.clear();
        setOk(OkLook::Blank);
        stage_.controls.setMenuEnabled(MenuCaption::Settings, false);
        stage_.controls.setMenuEnabled(MenuCaption::Result, false);
        return {OpenOutcome::Kind::Failed, 0};
    }
    p.sets.testFolder = opening.folder;
    if (opening.tasks() == 0) {
        setOk(OkLook::Blank);
        return {OpenOutcome::Kind::NoTasks, 0};
    }
    const int n = opening.tasks();
    stage_.controls.showSetName();
    stage_.question.showTitleCard(p.test.title);
    p.run.resultName = opening.resultName;
    p.sets.results = opening.results;
    stage_.controls.setSkipVisible(p.settings.guessingCode != 1);
    // Credit starts at attempt 1, the other modes at 0. Both are below 2, which pressOk() and
    // startRun() take as a fresh run. A failed credit attempt raises the number to 2, and
    // startRun() then reloads the test instead.
    p.run.attempts = p.settings.mode == TWorkMode::Credit ? 1 : 0;
    stage_.diagram.drawFlower(n, 0, true);
    stage_.diagram.showClock(0, limitSeconds(p), true);
    stage_.diagram.drawModeIcon(p.settings.mode, 0);
    stage_.controls.setMenuEnabled(MenuCaption::Result, p.sets.results.count > 0);
    p.run.okEnabled = true;
    if (p.settings.personification) stage_.keyboard.setLanguage(InputLanguage::Ukrainian);
    // The start music is loaded and stopped: a run begins in silence.
    stage_.sound.playMusic("Start", false);
    // The opening effect brings the idle picture in, also when the same test
    // opens again (a question of a review would stay on screen otherwise);
    // its presentation step then lights OK.
    stage_.question.startTransition(0);
    timers_.start(TimerId::Presentation);
    return {OpenOutcome::Kind::Opened, n};
}

// ---- the buttons ---------------------------------------------------------

void RunEngine::pressOk()
{
    Program& p = program_;
    TRunState& run = p.run;
    // The same branch starts a later credit attempt, since presentationStep() sets the position
    // back to 0 after a failed one. The run itself begins in startRun(), when the Start timer
    // fires.
    if (run.okEnabled && run.position == 0 && p.idle && !timers_.isActive(TimerId::Presentation) &&
        p.testOpen() && p.taskCount() >= 1) {
        setOk(OkLook::Off);
        timers_.start(TimerId::Start);
        // The journal begins with the OK that starts the run itself, after the card.
        if (journal_ && run.attempts < 2 && !p.settings.personification) {
            // Credit attempts from the second on continue the journal begun with the first.
            journal_->runStarted(p);
            // Set before act() comes to its own journal call, so the OK that starts the run is
            // reported there too.
            journaling_ = true;
        }
    } else if (run.answerReady && !run.okHeld && currentTaskExists() && !timers_.isActive(TimerId::Judging) &&
               !timers_.isActive(TimerId::Presentation)) {
        startJudging();
    }
    // The wait follows a judgement or a free hint that leaves something on screen to look at; this
    // press goes on from it.
    if (run.wait) {
        run.windowHint.fill(false);
        run.okEnabled = false;
        run.wait = false;
        setOk(OkLook::Off);
        // After a free hint another task already stands at this position, so the position is kept.
        // Hinting at place 3 and then calling nextTask(3) could go to 4 and pass over the newcomer
        // at 3.
        if (!run.hintedTaskMoved) run.position = nextTask(run.position);
        run.hintedTaskMoved = false;
        showTask(run.position);
    }
}

// The area is locked at once, so the confirmed answer cannot change in the time until
// judgingStep() runs.
void RunEngine::startJudging()
{
    TRunState& run = program_.run;
    run.taskAreaLocked = true;
    run.okEnabled = false;
    setOk(OkLook::Off);
    timers_.start(TimerId::Judging);
}

// Goes through all the checks of showTask(), so an end message may come up instead of the task.
void RunEngine::showTaskAgain() { showTask(program_.run.position); }

void RunEngine::pressSkip()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (p.settings.guessingCode == 1 || !run.skip || run.skipLook != SkipLook::Active) return;
    if (!timers_.isActive(TimerId::RunClock) || !currentTaskExists() || !freeNavigationMode(p.settings.mode))
        return;
    // judgingStep() marks a task done before its format judges it. For a format judged by parts,
    // done therefore does not mean finished, and the skip stays open.
    const bool judged = p.currentOutcome().done && !currentFormat().traits().judgedByParts;
    if (run.taskAreaLocked || judged || timers_.isActive(TimerId::Judging) || timers_.isActive(TimerId::Presentation))
        return;
    // Marked used before the format acts, so a second press is refused until presentationStep()
    // makes the button active again.
    setSkip(SkipLook::Used, false);
    run.taskAreaLocked = true;
    FormatContext c = context();
    currentFormat().skip(c);
}

// Goes through act() rather than straight to the format, so that the click reaches the journal as
// well.
void RunEngine::clickWindow(int window) { act({ActKind::WindowClick, window, 0, {}}); }

// While the next text comes in, the answer windows on screen belong to the
// task that is leaving: nothing reaches a format until it is presented.
bool RunEngine::taskAreaOpen() const
{
    return !program_.run.taskAreaLocked && currentTaskExists() && !program_.run.reviewing &&
           !timers_.isActive(TimerId::Presentation);
}

// The single way in for what the pupil does, split between the engine's own handlers and the
// format of the task on screen.
void RunEngine::act(const PupilAct& a)
{
    switch (a.kind) {
    case ActKind::Ok: pressOk(); break;
    case ActKind::Skip: pressSkip(); break;
    case ActKind::Petal: jumpToPetal(a.index); break;
    case ActKind::ModeIcon: modeIconClick(); break;
    case ActKind::Abort: abortRun(); break;
    case ActKind::CardName: typeCardName(a.text); break;
    case ActKind::CardPupil: chooseCardPupil(a.text); break;
    case ActKind::CardClass: chooseCardClass(a.value, a.text); break;
    case ActKind::Language: chooseLanguage(a.value); break;
    default:
        if (isTaskAreaAct(a.kind)) formatAct(a);
        break;
    }
    // Reported after handling, whether or not the handler took the act. An abort is not reported
    // here, because abortRun() has closed the journal by then.
    if (journal_ && journaling_) journal_->actHandled(a, timers_.nowMs());
}

// Tells the journal once per started run; a further call finds journaling_ off and does nothing.
void RunEngine::closeJournal()
{
    if (journal_ && journaling_) journal_->runClosed();
    journaling_ = false;
}

// The speed stays within 0 to 3, while the format is handed the step as it came: at speed 3 a step
// of 1 leaves the speed at 3 and still passes 1 on.
void RunEngine::changePointerSpeed(int step)
{
    if (!timers_.isActive(TimerId::RunClock)) return;
    int& speed = program_.appearance.pointerSpeed;
    speed = std::clamp(speed + step, 0, 3);
    // The speed may change while the area is locked by the moving pointer.
    if (!currentTaskExists() || program_.run.reviewing) return;
    FormatContext c = context();
    currentFormat().changePointerSpeed(c, step);
}

void RunEngine::formatAct(const PupilAct& a)
{
    // The speed is an option of the whole run, whatever task is on screen.
    if (a.kind == ActKind::PointerSpeed) return changePointerSpeed(a.value);
    // A locked area, a review or a transition drops the act here, before a context is built.
    if (!taskAreaOpen()) return;
    TaskFormat& format = currentFormat();
    FormatContext c = context();
    switch (a.kind) {
    case ActKind::WindowClick: format.click(c, a.index); break;
    case ActKind::LetterChosen: format.chooseLetter(c, a.index, a.value); break;
    case ActKind::FillInChosen: format.chooseFillIn(c, a.index, a.text); break;
    case ActKind::LineText: format.changeLine(c, a.index, a.text); break;
    case ActKind::SymbolKey: format.pressSymbolKey(c, a.index); break;
    case ActKind::TypedCharacter: format.typeCharacter(c, static_cast<unsigned char>(a.value)); break;
    default: break;
    }
    // Working on the task is no double click: its OK needs no more waiting.
    if (program_.run.okHeld) releaseOk();
}

// ---- the registration card -----------------------------------------------

// The prompt goes into the question window; the presentation step after its
// transition shows the card.
void RunEngine::askForCard()
{
    // startRun() has already turned okEnabled off. Together with the personification setting that
    // tells presentationStep() to show the card once the transition ends.
    stage_.sound.playSound("see");
    stage_.question.renderPrompt(cpText("____Заповніть¶ _реєстраційну¶ ____картку:"));
    stage_.question.startTransition(2);
    timers_.start(TimerId::Presentation);
}

void RunEngine::showCard()
{
    Program& p = program_;
    const ClassRegistration& lists = p.registration;
    for (MenuCaption m : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result})
        stage_.controls.setMenuEnabled(m, false);
    // OK is lit, but okEnabled is still off, so pressing it does nothing until a card handler
    // accepts a complete name.
    setOk(OkLook::On);
    CardFields fields;
    fields.classLists = lists.byList;
    // With class lists the class is fixed by the registration and the pupil is chosen from its
    // names; otherwise both are entered on the card. A registered class that gives no text leaves
    // the pupil's class empty.
    if (lists.byList) {
        fields.classNumber = lists.classNumber;
        fields.classLetter = lists.classLetter;
        fields.pupils = lists.names;
        p.run.pupilClass = cardClassText(lists.classNumber, lists.classLetter).value_or(Text());
    }
    // Opens the card handlers, which ignore their acts while this is off. presentationStep() turns
    // it off again each time it gets past the transition.
    p.run.cardShown = true;
    stage_.card.showCard(fields);
    // The card begins a new pupil, who types the name in Ukrainian (the
    // field has the focus at once) and starts in it: the language the pupil
    // before chose stays behind.
    chooseLanguage(static_cast<int>(InputLanguage::Ukrainian));
}

// Every change of the typed name field: the card is filled, and OK starts
// the run once the name has four characters.
void RunEngine::typeCardName(const Text& text)
{
    Program& p = program_;
    // A text the field cannot hold is dropped whole, and the name accepted before it stays.
    if (!p.run.cardShown || p.registration.byList || !nameFieldCanHold(text)) return;
    p.run.pupilName = text;
    p.run.okEnabled = cardNameComplete(text);
    // Turned off with the first accepted text, however short. From then on okEnabled alone holds
    // the run back, and the next startRun() goes on to the tasks instead of asking for the card
    // again.
    p.settings.personification = false;
}

void RunEngine::chooseCardPupil(const Text& line)
{
    Program& p = program_;
    const std::vector<Text>& names = p.registration.names;
    // The line must equal one of the registered names exactly.
    if (!p.run.cardShown || !p.registration.byList || std::find(names.begin(), names.end(), line) == names.end())
        return;
    p.settings.personification = false;
    // Cleared first, so that a line without a complete name does not leave the pupil chosen before
    // it in place.
    p.run.pupilName.clear();
    p.run.okEnabled = cardNameComplete(line);
    if (p.run.okEnabled) p.run.pupilName = pupilNameFromLine(line);
}

void RunEngine::chooseCardClass(int number, const Text& letter)
{
    Program& p = program_;
    if (!p.run.cardShown || p.registration.byList) return;
    // A number and letter that make no class leave the earlier class standing.
    if (const auto text = cardClassText(number, letter)) p.run.pupilClass = *text;
}

void RunEngine::chooseLanguage(int value)
{
    // The check lets through the values from Ukrainian to Russian, both included, so the cast
    // below cannot give a value outside the range. State, keyboard and selector then change
    // together.
    if (value < static_cast<int>(InputLanguage::Ukrainian) || value > static_cast<int>(InputLanguage::Russian)) return;
    const auto language = static_cast<InputLanguage>(value);
    program_.inputLanguage = language;
    stage_.keyboard.setLanguage(language);
    stage_.selector.showLanguage(language);
}

// ---- the run -------------------------------------------------------------

void RunEngine::timerFired(TimerId id)
{
    // A timer keeps firing until it is stopped: clockTick() relies on that, and the stages meant
    // to happen once stop their own timer first.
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
        // The pointer has no meaning without a task, so its timer ends itself here when the
        // position names none.
        if (currentTaskExists()) {
            FormatContext c = context();
            currentFormat().pointerTick(c);
        } else {
            timers_.stop(TimerId::Pointer);
        }
        break;
    case TimerId::ReviewStart:
        if (review_) review_->displayTick();
        else timers_.stop(TimerId::ReviewStart);
        break;
    case TimerId::OkHold: releaseOk(); break;
    case TimerId::Count: break;
    }
    // The end animations change nothing a resumed run needs.
    if (journal_ && journaling_ && id != TimerId::EndAnimation && id != TimerId::ResultAnimation)
        journal_->timerHandled(id, timers_.nowMs());
}

// Between credit attempts the test file is read anew, with the generator passed along, while the
// settings stay as they are. False when no task came out of it.
bool RunEngine::reloadForNextAttempt()
{
    Program& p = program_;
    const int loaded = readTestFile(p.sets.testFolder, p.test, p.random, &stage_.messages, formats_.testFileBlocks()).tasks;
    presentLoadedTest(p);
    resetTaskOrder(p);
    resetOutcomes();
    return loaded >= 1;
}

void RunEngine::startRun()
{
    Program& p = program_;
    TRunState& run = p.run;
    stage_.question.showQuestionArea();
    // Off before the card is asked for: presentationStep() shows the card only while okEnabled is
    // off.
    run.okEnabled = false;
    // With a card to fill in, the first OK ends here. Once a card handler has turned
    // personification off, the next OK passes through to the run.
    if (p.settings.personification) {
        askForCard();
        return;
    }
    run.phase = RunPhase::Running;
    run.end = RunEnd::None;
    run.wait = false;
    run.hintedTaskMoved = false;
    // Only a fresh run resets and starts the clock; later credit attempts share the time of the
    // first. An unlock second of -1 matches no elapsed second, so clockTick() does not light OK
    // before presentationStep() sets a real one.
    if (run.attempts < 2) {
        run.elapsedSeconds = 0;
        run.lastJumpSecond = 0;
        run.okUnlockSecond = -1;
        stage_.diagram.showPupilBanner(run.pupilName);
        resetOutcomes();
        timers_.start(TimerId::RunClock);
    }
    if (run.attempts <= 1) {
        run.bestCorrect = 0;
    } else {
        // The reload clears the outcomes, but the item and error totals of the last attempt are
        // still needed below and are reset only further down.
        if (!reloadForNextAttempt()) {
            // The test file went away between attempts: the run cannot go on.
            timers_.stop(TimerId::RunClock);
            run.phase = RunPhase::Idle;
            p.sets.testFolder.clear();
            setOk(OkLook::Blank);
            return;
        }
        stage_.diagram.drawFlower(p.taskCount(), 0, false);
        stage_.diagram.drawModeIcon(p.settings.mode, run.freeHintsUsed);
        // With 7 items counted and 1 error the last attempt gives 6; an earlier best of 4 is
        // replaced, one of 8 stays.
        run.bestCorrect = std::max(run.bestCorrect, run.itemsCounted - run.errorTotal);
        stage_.diagram.showBest(creditText(run.bestCorrect, totalItems(p), p.settings.showPercent));
        stage_.diagram.showPupilBanner(run.pupilName);
    }
    // Must come after resetOutcomes(), which would wipe it. All slots are set, not only those of
    // the open test.
    for (int t = 1; t <= kMaxTasks; ++t)
        p.outcome(t).guessableErrors = p.settings.mode == TWorkMode::Credit ? -1 : 0;
    if (p.reseedEachRun) {
        const std::uint64_t seed = Random::clockSeed();
        p.random.seed(seed);
        // Noted before the task order is built, so the journal holds the seed that the later draws
        // start from.
        if (journal_ && journaling_) journal_->seedDrawn(seed, timers_.nowMs());
    }
    buildTaskOrder(p, formats_);
    run.position = 1;
    run.itemsCounted = 0;
    run.errorTotal = 0;
    run.answerReady = false;
    showTask(1);
}

// Takes the following task if it is not done, else the first undone one from the start, else one
// past the last. With 5 tasks of which 1, 3 and 4 are done, position 3 leads to 2; with all done
// it gives 6, which showTask() answers with the end message.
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
    stage_.question.renderQuestion(message);
    stage_.controls.showSetName();
}

void RunEngine::bookUndoneTasksWrong()
{
    // There is no check for done tasks here: bookUnanswered() is called for each task, with its
    // outcome in the context.
    Program& p = program_;
    for (int t = 1; t <= p.taskCount(); ++t) {
        FormatContext c = contextOf(t);
        formats_.forFormat(p.task(t).format).bookUnanswered(c);
    }
}

// A task whose answer is ready the moment it shows (a sequence, typed lines)
// keeps its OK dark for a moment: the second press of a double click on the
// OK before it is not taken as the confirmation of this one.
void RunEngine::holdOk()
{
    // The hold ends with its timer or with the first act in the task area, whichever comes first.
    program_.run.okHeld = true;
    setOk(OkLook::Off);
    timers_.start(TimerId::OkHold);
}

void RunEngine::releaseOk()
{
    timers_.stop(TimerId::OkHold);
    TRunState& run = program_.run;
    if (!run.okHeld) return;
    run.okHeld = false;
    // Lit again only if the answer is still ready, because the act that ended the hold may have
    // changed that.
    if (run.answerReady && currentTaskExists() && !run.reviewing) setOk(OkLook::On);
}

// Chooses what comes up, in a fixed order: abort, time up, failed credit attempt, no task left,
// and only then the task. It just renders the text and starts the transition; the controls and the
// consequences of an end follow in presentationStep().
void RunEngine::showTask(int row)
{
    Program& p = program_;
    TRunState& run = p.run;
    timers_.stop(TimerId::OkHold);
    run.okHeld = false;
    const bool credit = p.settings.mode == TWorkMode::Credit;
    run.windowHint.fill(false);
    run.windowAnsweredCorrectly.fill(false);
    // The restoration pointer belongs to the task leaving the screen.
    timers_.stop(TimerId::Pointer);
    // An abort is an abort whenever it comes, even in the last seconds.
    if (run.end == RunEnd::Aborted) {
        stage_.sound.playSound("Break");
        run.disarm();
        // presentationStep() handles an end only at a position above 0, and an abort between
        // credit attempts comes at 0.
        run.position = 1;
        run.answerReady = false;
        renderEndMessage(cpText(" Тест перервано"));
    } else if (limitSeconds(p) - 4 < run.elapsedSeconds && !run.reviewing) {
        // With a limit of 600 seconds this is reached from second 597 on, so no new task comes up
        // so close to the end.
        showTimeOut();
    } else if (credit && run.errorTotal > 0) {
        // The run is not stopped: it stays in progress with its clock going, by which
        // presentationStep() knows that another attempt follows.
        run.end = RunEnd::CreditFailed;
        stage_.sound.playSound("Return");
        renderEndMessage(cpText("Спроба невдала"));
    } else if (row > p.taskCount()) {
        run.end = RunEnd::Finished;
        stage_.sound.playSound("test");
        stage_.question.renderQuestion(cpText(" Тест завершено"));
        setOk(OkLook::Blank);
        run.stop();
        run.okEnabled = false;
        // The position is one past the last task here: 13 after 12 tasks gives 12.
        run.completedCount = run.position - 1;
        stage_.controls.showSetName();
    } else {
        if (run.position == 1) stage_.sound.playSound("Home");
        // In a run the tasks already stand in the order they are given, so the row is the index.
        // In a review the order table names the task shown at that position.
        const int shown = run.reviewing ? p.order[static_cast<std::size_t>(row)] : row;
        stage_.question.renderQuestion(p.task(shown).text);
    }
    stage_.question.startTransition(2);
    timers_.start(TimerId::Presentation);
}

void RunEngine::showTimeOut()
{
    Program& p = program_;
    TRunState& run = p.run;
    const bool credit = p.settings.mode == TWorkMode::Credit;
    stage_.sound.playSound("time");
    run.stop();
    run.okEnabled = false;
    run.end = RunEnd::TimedOut;
    run.answerReady = false;
    if (credit) {
        // The furthest attempt counts: with 4 from an earlier one, stopping at position 3 gives 2
        // and the 4 stays.
        run.completedCount = std::max(run.completedCount, run.position - 1);
    } else {
        // Tasks may be done out of order in these modes, so the position says nothing and the done
        // ones are counted. That happens before the undone ones are booked as wrong below.
        run.completedCount = 0;
        for (int t = 1; t <= p.taskCount(); ++t)
            if (p.outcome(t).done) ++run.completedCount;
    }
    renderEndMessage(cpText("Час закінчено"));
    setOk(OkLook::Blank);
    setSkip(SkipLook::Inactive, false);
    if (!credit) bookUndoneTasksWrong();
}

void RunEngine::presentationStep()
{
    Program& p = program_;
    TRunState& run = p.run;
    // While the transition lasts, each call does one step of it and sets the timer again; what
    // follows runs once, after the last step.
    if (stage_.question.transitionPending()) {
        stage_.question.transitionStep();
        timers_.start(TimerId::Presentation, kTransitionStepMs);
        return;
    }
    stage_.controls.setMenuEnabled(MenuCaption::Exit, true);
    const bool taskCurrent = currentTaskExists();
    bool attachment = false;
    if (run.okEnabled && !run.okLit()) setOk(OkLook::On);
    // Past the last task no attachment stays prepared (0 names no task).
    attachment = stage_.controls.prepareAttachment(taskCurrent ? p.order[static_cast<std::size_t>(run.position)] : 0);
    stage_.area.hideFormatControls();
    run.cardShown = false;
    // okEnabled tells the two cases apart: on, the test has just opened and waits for OK; off, the
    // prompt for the card has just come in. The flag cleared above is set again by showCard().
    if (p.settings.personification && !run.okEnabled && p.testOpen()) showCard();
    // Stopped before the task is presented, because taskAreaOpen() refuses acts as long as this
    // timer is active.
    timers_.stop(TimerId::Presentation);
    const TWorkMode mode = p.settings.mode;
    const bool credit = mode == TWorkMode::Credit;
    const bool clockRuns = timers_.isActive(TimerId::RunClock);
    if (run.reviewing) {
        // Each reviewed task starts from the empty task area, shown by the
        // format of the task that stood at this position.
        stage_.area.clearTaskArea();
        if (taskCurrent) {
            const int number = p.order[static_cast<std::size_t>(run.position)];
            const TTestTask& shown = p.task(number);
            TaskFormat& format = formats_.forFormat(shown.format);
            FormatContext c = contextOf(number);
            format.presentForReview(c);
            // Its caption again, now offering the task's attachment.
            stage_.controls.showFormatCaption(format.caption(shown), attachment);
        }
    } else if (taskCurrent && run.inProgress() && clockRuns && (!credit || run.errorTotal == 0)) {
        const TTestTask& t = p.currentTask();
        stage_.area.clearTaskArea();
        stage_.controls.showFormatCaption(currentFormat().caption(t), attachment);
        stage_.diagram.markPetal(run.position, PetalColour::Chosen);
        stage_.diagram.showTaskNumber(run.position);
        FormatContext c = context();
        currentFormat().present(c);
        if (run.answerReady && run.okLit()) holdOk();
    } else {
        // The clock keeps going only between credit attempts; any other end stops it.
        if (!(credit && run.inProgress())) timers_.stop(TimerId::RunClock);
        if (run.position > 0) {
            // Only a run that can still be recorded invites the click on its icon.
            if (!run.inProgress() && run.iconArmed()) {
                run.endAnimationTicks = 0;
                timers_.start(TimerId::EndAnimation);
            }
            run.showEnd();
            if (!run.reviewing) {
                run.taskAreaLocked = true;
                stage_.area.clearTaskArea();
            }
            // Ended at second 50, this gives 51. The next tick only raises the count to 51, and
            // the one after it lights OK, as clockTick() compares before it counts.
            run.okUnlockSecond = run.elapsedSeconds + 1;
            if (credit && run.inProgress()) {
                if (run.completedCount < run.position) run.completedCount = run.position - 2;
                // Position 0 lets the next OK start an attempt, and the raised number sends
                // startRun() to the reload.
                run.position = 0;
                ++run.attempts;
            }
        }
    }
    if (freeNavigationMode(mode) && run.inProgress() && !run.skip && currentTaskExists() && !run.reviewing &&
        currentFormat().traits().skipsAfterPresenting)
        setSkip(SkipLook::Active, true);
    if (run.position > p.taskCount() && timers_.isActive(TimerId::RunClock) && !run.reviewing)
        setSkip(SkipLook::Inactive, false);
}

void RunEngine::clockTick()
{
    Program& p = program_;
    TRunState& run = p.run;
    const int limit = limitSeconds(p);
    // Takes effect only between credit attempts, as the other ends are no longer in progress.
    if (run.elapsedSeconds == run.okUnlockSecond && run.inProgress()) {
        run.okEnabled = true;
        setOk(OkLook::On);
    }
    if (run.elapsedSeconds == 1) {
        stage_.controls.setMenuEnabled(MenuCaption::Test, false);
        stage_.controls.setMenuEnabled(MenuCaption::Settings, false);
        stage_.controls.setMenuEnabled(MenuCaption::Result, false);
    }
    // With a limit of 600 seconds this falls on second 591, just after jumpToPetal() has stopped
    // taking petals at 590. The task on screen keeps its own mark.
    if (run.elapsedSeconds + 9 == limit)
        for (int t = 1; t <= p.taskCount(); ++t)
            if (!p.outcome(t).done && t != run.position) stage_.diagram.markPetal(t, PetalColour::LastCall);
    ++run.elapsedSeconds;
    stage_.controls.blinkAttachmentCaption();
    // The count has just been raised: with a limit of 600, 601 still passes and 602 ends the run.
    if (run.elapsedSeconds - 1 > limit) {
        stage_.diagram.showClock(run.elapsedSeconds, limit, false);
        timers_.stop(TimerId::RunClock);
        // Stopping the run does not stop judging: an answer confirmed late is still judged, and
        // the next showTask() then finds the time up.
        run.stop();
        setSkip(SkipLook::Inactive, false);
        endOnTimeIfIdle();
    } else {
        stage_.diagram.showClock(run.elapsedSeconds, limit, true);
    }
}

// When the time is up and the task on screen holds nothing to confirm (or
// the run only waits for OK), the run ends by itself; a pupil in the middle
// of an answer may still confirm it.
void RunEngine::endOnTimeIfIdle()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (!currentTaskExists() || run.reviewing || run.end == RunEnd::Aborted) return;
    if (timers_.isActive(TimerId::Judging) || timers_.isActive(TimerId::Presentation)) return;
    FormatContext c = context();
    // The format gets the chance to make its task ready for OK, and the run then waits for the
    // pupil.
    if (!run.wait && currentFormat().waitsAtTimeOut(c)) {
        currentFormat().readyAtTimeOut(c);
        return;
    }
    // Cleared so that a later OK does not go on to a next task. The elapsed time is past the limit
    // by now, so showTask() brings the time-out message.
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
    stage_.sound.playSound("Next");
    // Set before judge(), which gets the outcome in its context. When judge() returns false the
    // step ends there, with neither OK lit nor a next task shown.
    p.currentOutcome().done = true;
    FormatContext c = context();
    if (!currentFormat().judge(c)) return;
    // With wait set the task stays on screen, and pressOk() goes on from it.
    if (p.run.wait) setOk(OkLook::On);
    else moveOn();
}

void RunEngine::jumpToPetal(int petal)
{
    Program& p = program_;
    TRunState& run = p.run;
    if (run.reviewing || !currentTaskExists()) return;
    FormatContext c = context();
    // A jump needs a task without an answer and some distance from the last jump: with a delay of
    // 3 seconds and a jump at 40, the next is taken from 43. With a limit of 600 seconds the last
    // jump is possible at 589.
    const bool allowed = timers_.isActive(TimerId::RunClock) &&
                         run.elapsedSeconds - run.lastJumpSecond >= jumpDelaySeconds(p.appearance.effect) &&
                         p.testOpen() && !currentFormat().hasAnswer(c) && !p.currentOutcome().done &&
                         !timers_.isActive(TimerId::Presentation) && !timers_.isActive(TimerId::Judging) &&
                         freeNavigationMode(p.settings.mode) && run.elapsedSeconds < limitSeconds(p) - 10 &&
                         !p.settings.noFreeNavigation;
    if (!allowed || petal < 1 || petal > p.taskCount()) return;
    for (int t = 1; t <= p.taskCount(); ++t)
        if (!p.outcome(t).done) stage_.diagram.markPetal(t, PetalColour::NotDone);
    if (p.outcome(petal).done || petal == run.position) return;
    run.position = petal;
    run.lastJumpSecond = run.elapsedSeconds;
    stage_.diagram.markPetal(petal, PetalColour::Chosen);
    showTask(petal);
}

// ---- the mode icon -------------------------------------------------------

void RunEngine::modeIconClick()
{
    const TRunState& run = program_.run;
    if (!run.iconArmed()) return;
    // The end animation runs only for a run that can be recorded, and recordRun() stops it at
    // once, so a second click does not record again.
    if (!run.inProgress() && run.endReached() && timers_.isActive(TimerId::EndAnimation)) recordRun();
    else if (program_.settings.mode == TWorkMode::Hint && run.freeHintsUsed < kMaxFreeHints &&
             !timers_.isActive(TimerId::Presentation))
        freeHint();
}

void RunEngine::freeHint()
{
    Program& p = program_;
    TRunState& run = p.run;
    if (!run.inProgress() || !currentTaskExists() || p.currentOutcome().done || run.wait || run.taskAreaLocked ||
        timers_.isActive(TimerId::Judging))
        return;
    TaskFormat& format = currentFormat();
    // An answer that already lights OK rules the hint out, except in formats whose OK is on from
    // the start, where the light tells nothing.
    if (!format.traits().okOnFromStart && run.okLit()) return;
    FormatContext c = context();
    // The hint is given before the relocation, while this position still holds the task the
    // context was built for.
    format.freeHint(c);
    format.arrangeAtHint(p.currentTask(), p.random);
    // The number of hints is passed before it is raised below: 0 at the first hint, 1 at the
    // second.
    relocateHintedTask(p, formats_, run.position, run.freeHintsUsed);
    run.hintedTaskMoved = true;
    // The hinted task has moved away: OK must only go on, never judge
    // whatever now stands at this place.
    run.answerReady = false;
    run.wait = true;
    run.taskAreaLocked = true;
    setOk(OkLook::On);
    ++run.freeHintsUsed;
    stage_.diagram.drawModeIcon(p.settings.mode, run.freeHintsUsed);
}

void RunEngine::recordRun()
{
    Program& p = program_;
    timers_.stop(TimerId::EndAnimation);
    prepareRecording(p, stage_);
    if (recorder_) recorder_->recordRun(p);
    // The files are written: nothing of the run is left to resume.
    closeJournal();
    // Cleared only after the recorder has run with the folder still set.
    p.sets.testFolder.clear();
    p.run.resultFrame = 0;
    timers_.start(TimerId::ResultAnimation);
}

void RunEngine::endAnimationTick()
{
    TRunState& run = program_.run;
    // The count goes on until the click on the icon or the opening of a test stops the timer; the
    // sound plays at one exact tick, the spin from its first tick onward.
    ++run.endAnimationTicks;
    if (run.endAnimationTicks == kDiaTick) stage_.sound.playSound("Dia");
    if (run.endAnimationTicks >= kFirstSpinTick) stage_.diagram.spinIconFrame(run.endAnimationTicks);
}

void RunEngine::resultAnimationTick()
{
    Program& p = program_;
    TRunState& run = p.run;
    // The frame is drawn before it is counted, so frames 0 to kResultFrames - 1 appear, each once.
    // A grade that is not to be shown is passed as 0.
    stage_.diagram.revealFrame(run.resultFrame, p.score.gradeShown ? p.score.grade : 0);
    if (++run.resultFrame < kResultFrames) return;
    timers_.stop(TimerId::ResultAnimation);
    stage_.controls.setMenuEnabled(MenuCaption::Test, true);
    // No task is current from here on, and the review is told last, once the state has settled.
    run.position = 0;
    // It cuts the grade sound off if that still plays.
    stage_.sound.playSound("see");
    stage_.diagram.showFinalResult(p.settings.gradingSystem, p.score.grade, p.score.gradeShown);
    if (recorder_) recorder_->resultShown(p);
    if (review_) review_->runRecorded();
}

void RunEngine::closeAsItStands()
{
    if (!program_.run.inProgress() || !currentTaskExists()) return;
    // An answer the pupil confirmed is judged before the run closes.
    if (timers_.isActive(TimerId::Judging)) judgingStep();
    // Stopped after the judging above, which may itself have started a presentation by moving on.
    for (TimerId id : {TimerId::Judging, TimerId::Presentation, TimerId::Pointer, TimerId::OkHold}) timers_.stop(id);
    stage_.area.hideFormatControls();
    // Called directly, since showTask() would bring the time-out only near the limit. The
    // transition that showTask() adds at its end is therefore started here as well;
    // presentationStep() then stops the run clock.
    showTimeOut();
    stage_.question.startTransition(2);
    timers_.start(TimerId::Presentation);
}

// ---- abort ---------------------------------------------------------------

void RunEngine::abortRun()
{
    Program& p = program_;
    TRunState& run = p.run;
    // With the run clock off there is nothing to abort, and a recorded or finished run stays as it
    // is.
    if (!timers_.isActive(TimerId::RunClock)) return;
    // Exit comes back in presentationStep(), once the message about the abort is on screen.
    for (MenuCaption m : {MenuCaption::Settings, MenuCaption::Result, MenuCaption::Decor, MenuCaption::Exit,
                          MenuCaption::Help})
        stage_.controls.setMenuEnabled(m, false);
    stage_.controls.setMenuEnabled(MenuCaption::Test, true);
    for (TimerId id : {TimerId::Judging, TimerId::Presentation, TimerId::RunClock, TimerId::Pointer,
                       TimerId::ResultAnimation, TimerId::OkHold})
        timers_.stop(id);
    stage_.area.hideFormatControls();
    run.okEnabled = false;
    // The next opening gets this letter in its request.
    p.runLetter = static_cast<char>('A' + p.random(24));
    // Must be set before showTask() below, which looks for an abort ahead of the time and the
    // credit errors.
    run.end = RunEnd::Aborted;
    run.stop();
    closeJournal();
    run.wait = false;
    p.sets.testFolder.clear();
    setOk(OkLook::Blank);
    if (freeNavigationMode(p.settings.mode)) setSkip(SkipLook::Inactive, false);
    showTask(run.position);
}
