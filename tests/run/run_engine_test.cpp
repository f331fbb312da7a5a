/*
 * Drives the run engine through a harness with a manual clock and checks the run's counters, the
 * timers and what the fake stage shows and plays. A run goes from start() through answers, hints
 * and petal jumps to its end: finished, timed out or aborted. A finished or timed-out run then
 * waits for a click on the spinning icon, which records it and brings the score, so tests that
 * check a score call record() first. Time moves when a test moves it, so limits and delays can be
 * checked on both sides of their boundary.
 */
#include "core/cp1251.h"
#include "results/result_reader.h"
#include "results/result_recorder.h"
#include "session/null_stage.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Takes the recorder's place where a test needs to know how often and when the engine calls it,
// not what is written.
class RecorderSpy : public RunRecorder {
public:
    void recordRun(Program& p) override
    {
        ++recorded;
        // Copied at this moment because the test closes after recording. A folder that is not
        // empty here proves that the engine called the recorder while the test was still open.
        folderWhenRecorded = p.sets.testFolder;
    }
    void resultShown(Program&) override { ++shown; }
    int recorded = 0, shown = 0;
    std::filesystem::path folderWhenRecorded;
};

// Waits for the end, clicks the spinning icon and lets the result display run.
void record(RunHarness& h)
{
    // Works without a recorder set as well: several tests call it just to have the score worked
    // out.
    h.advanceMs(1000);
    h.engine().modeIconClick();
    h.advanceMs(1000);
}

// A test of n tasks with a limit of one minute.
TTestSettings oneMinute(int n, TWorkMode mode = TWorkMode::Training)
{
    TTestSettings s = runSettings(n, mode);
    // The limit is in minutes, so 1 means the sixty seconds that the moments in the tests below
    // are measured against.
    s.timeLimit = 1;
    return s;
}

// Looks through all the texts rendered so far, not just the last one, so it can also prove that a
// task never appeared. The stage keeps its texts in the program's own encoding, hence the
// conversion before comparing.
bool renderedText(const FakeStage& s, const std::string& utf8)
{
    return std::find(s.rendered.begin(), s.rendered.end(), cpText(utf8)) != s.rendered.end();
}

// Follows one run through its whole life: opened, started, answered, waiting for the icon,
// recorded, shown and closed. Recording and showing are separate calls, and the second comes a
// little later on the clock.
TEST(RunEngine, TrainingRunIsRecordedOnlyWhenTheIconIsClicked)
{
    RunHarness h(singleChoiceTasks(3), runSettings(3));
    RecorderSpy spy;
    h.engine().setRecorder(&spy);
    ASSERT_EQ(h.openResult(), 3);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_EQ(h.run().resultName.front(), 'Y');
    h.run().pupilName = cpText("Петренко І.І.");
    h.start();
    EXPECT_EQ(h.stage().banner, cpText("Петренко І.І."));
    ASSERT_TRUE(h.presenting());
    EXPECT_TRUE(h.stage().played("Home"));
    EXPECT_EQ(h.stage().caption, cpText("Одиничний вибір"));
    EXPECT_EQ(h.stage().windows.size(), 4u);
    h.answerRight();
    h.answerRight();
    h.answerWrong();
    EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
    EXPECT_TRUE(h.stage().played("test"));
    EXPECT_EQ(h.stage().okLook, OkLook::Blank);
    EXPECT_EQ(h.run().completedCount, 3);
    h.advanceSeconds(5);
    EXPECT_EQ(spy.recorded, 0) << "the run waits for the click on the spinning icon";
    EXPECT_TRUE(h.stage().played("Dia"));
    EXPECT_GT(h.stage().spinFrames, 0);
    h.engine().modeIconClick();
    EXPECT_EQ(spy.recorded, 1);
    EXPECT_FALSE(spy.folderWhenRecorded.empty()) << "the result files are written before the test closes";
    h.advanceMs(1000);
    EXPECT_EQ(spy.shown, 1);
    // Two of three tasks right: 120 * 2 / 3 = 80, and the sound played is named after the grade,
    // 8.
    EXPECT_EQ(h.program().score.score, 80);
    EXPECT_EQ(h.program().score.grade, 8);
    EXPECT_TRUE(h.stage().played("8"));
    EXPECT_TRUE(h.stage().finalShown);
    EXPECT_EQ(h.run().bestCorrect, 1);
    EXPECT_EQ(h.run().position, 0);
    EXPECT_FALSE(h.program().testOpen());
    // The test is closed by now, so another click on the icon must not record the run again.
    h.engine().modeIconClick();
    EXPECT_EQ(spy.recorded, 1) << "recorded once";
}

// Tries both sides of the boundary. At 56 seconds four are left and task 3 still comes up; at 57
// seconds three are left, so the third answer ends the run where task 4 would have followed.
TEST(RunEngine, NoTaskIsShownInTheLastFourSecondsOfTheLimit)
{
    const TTestSettings s = oneMinute(10);
    RunHarness h(singleChoiceTasks(10), s);
    // Texts come in at once here: only the seconds of the limit count.
    h.stage().stepsPerTransition = 1;
    h.start();
    h.advanceSeconds(50);
    h.answerRight();
    EXPECT_EQ(h.currentNumber(), 2) << "at 50 s the next task is shown";
    h.advanceSeconds(6);
    h.answerRight();
    EXPECT_EQ(h.currentNumber(), 3) << "at 56 s still";
    h.advanceSeconds(1);
    h.answerRight();
    EXPECT_EQ(h.run().elapsedSeconds, 57);
    EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    EXPECT_TRUE(h.stage().played("time"));
    EXPECT_FALSE(renderedText(h.stage(), "Task 4"));
    EXPECT_EQ(h.run().end, RunEnd::TimedOut);
    EXPECT_EQ(h.run().completedCount, 3);
    // Seven undone tasks booked entirely wrong.
    EXPECT_EQ(h.run().itemsCounted, 10);
    EXPECT_EQ(h.run().errorTotal, 7);
    // Task 10 never came up, yet it carries an error while done stays false. That is why ten items
    // are counted but completedCount remains 3.
    EXPECT_EQ(h.program().outcome(10).errors, 1);
    EXPECT_FALSE(h.program().outcome(10).done);
    record(h);
    // Three of ten tasks right: 120 * 3 / 10 = 36.
    EXPECT_EQ(h.program().score.score, 36);
}

// Looks at the petals after 50 seconds and again two seconds later, on either side of 60 - 9 = 51.
// The done task and the one on screen must keep their colours.
TEST(RunEngine, PetalsOfOpenTasksTurnNineSecondsBeforeTheLimit)
{
    const TTestSettings s = oneMinute(3);
    RunHarness h(singleChoiceTasks(3), s);
    h.start();
    h.answerRight();
    h.advanceSeconds(50);
    EXPECT_NE(h.stage().petals[3], PetalColour::LastCall);
    h.advanceSeconds(2);
    EXPECT_EQ(h.stage().petals[3], PetalColour::LastCall);
    EXPECT_EQ(h.stage().petals[1], PetalColour::Done);
    EXPECT_NE(h.stage().petals[2], PetalColour::LastCall) << "the current task keeps its colour";
}

TEST(RunEngine, TimeOutWithNothingChosenEndsTheRunByItself)
{
    const TTestSettings s = oneMinute(4);
    RunHarness h(singleChoiceTasks(4), s);
    h.start();
    h.answerRight();
    // Passing the limit does not bring the closing text at once: it is not there after 61 seconds
    // but is two seconds later, with no key pressed.
    h.advanceSeconds(61);
    EXPECT_NE(h.stage().lastRendered(), cpText("Час закінчено"));
    h.advanceSeconds(2);
    h.settle();
    EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    EXPECT_EQ(h.run().completedCount, 1);
    EXPECT_EQ(h.run().errorTotal, 3);
    record(h);
    // Recording must leave the count of completed tasks as it was; the three undone ones are
    // errors, not completed tasks. The score is 120 * 1 / 4 = 30.
    EXPECT_EQ(h.run().completedCount, 1);
    EXPECT_EQ(h.program().score.score, 30);
}

// A choice made before the limit holds the end back. The run clock stops and the run no longer
// counts as in progress, but the task stays on screen until OK is pressed.
TEST(RunEngine, TimeOutWaitsForTheConfirmationOfAChosenAnswer)
{
    const TTestSettings s = oneMinute(4);
    RunHarness h(singleChoiceTasks(4), s);
    h.start();
    h.advanceSeconds(59);
    h.click('A');
    h.advanceSeconds(20);
    EXPECT_FALSE(h.run().inProgress());
    EXPECT_FALSE(h.clock().isActive(TimerId::RunClock));
    EXPECT_TRUE(h.presenting()) << "the task on screen may still be confirmed";
    h.pressOk();
    EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    EXPECT_TRUE(h.program().outcome(1).done);
    // The confirmed task is one item without an error; the three undone ones add an item and an
    // error each, giving 4 and 3.
    EXPECT_EQ(h.run().itemsCounted, 4);
    EXPECT_EQ(h.run().errorTotal, 3);
}

// In a credit run the undone tasks are left out of the books: two answers give two items and no
// errors, where a training run would have counted all ten tasks.
TEST(RunEngine, CreditTimeOutBooksNothing)
{
    const TTestSettings s = oneMinute(10, TWorkMode::Credit);
    RunHarness h(singleChoiceTasks(10), s);
    EXPECT_EQ(h.run().attempts, 1);
    h.start();
    h.answerRight();
    h.advanceSeconds(57);
    h.answerRight();
    EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    EXPECT_EQ(h.run().itemsCounted, 2);
    EXPECT_EQ(h.run().errorTotal, 0);
    EXPECT_EQ(h.run().completedCount, 2);
    record(h);
    // One attempt, two of ten tasks right: 120 - 12 * 8.
    EXPECT_EQ(h.program().score.score, 24);
    EXPECT_EQ(h.run().bestCorrect, 2);
}

// A wrong answer ends the attempt, not the run. The clock goes on, OK stays off for a moment, and
// pressing it then reloads the test and begins again at task 1.
TEST(RunEngine, CreditAttemptFailsAndTheNextOneReloads)
{
    RunHarness h(singleChoiceTasks(5, 7), runSettings(5, TWorkMode::Credit));
    h.start();
    h.answerRight();
    // Kept from before the failure, so that a different order of letters afterwards shows that the
    // tasks were really loaded anew.
    const auto lettersBefore = h.program().task(2).letters;
    h.advanceMs(300);
    h.answerWrong();
    EXPECT_EQ(h.stage().lastRendered(), cpText("Спроба невдала"));
    EXPECT_TRUE(h.stage().played("Return"));
    EXPECT_NE(h.stage().okLook, OkLook::On);
    EXPECT_FALSE(h.run().okEnabled);
    EXPECT_EQ(h.run().attempts, 2);
    EXPECT_EQ(h.run().completedCount, 1);
    EXPECT_TRUE(h.clock().isActive(TimerId::RunClock)) << "the clock goes on";
    // The pause is checked from both sides: after one more second OK is still off, after two it is
    // on.
    h.advanceMs(1000);
    EXPECT_NE(h.stage().okLook, OkLook::On) << "not before a second has passed";
    h.advanceMs(1000);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_TRUE(h.run().okEnabled);
    const int elapsed = h.run().elapsedSeconds;
    h.pressOk();
    ASSERT_TRUE(h.presenting());
    EXPECT_EQ(h.run().position, 1);
    EXPECT_EQ(h.run().itemsCounted, 0);
    // The item count starts again from zero, but the best count of right answers survives from the
    // failed attempt.
    EXPECT_EQ(h.run().bestCorrect, 1);
    EXPECT_GE(h.run().elapsedSeconds, elapsed) << "the clock was not reset";
    EXPECT_NE(h.program().task(2).letters, lettersBefore) << "the test was loaded and shuffled again";
    for (int t = 1; t <= 5; ++t) h.answerRight();
    EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
    record(h);
    // All five tasks are right, yet the score is 96 and not 120: the failed first attempt costs 24
    // points. The grade still comes out as 10.
    EXPECT_EQ(h.program().score.score, 96);
    EXPECT_EQ(h.program().score.grade, 10);
    EXPECT_TRUE(h.program().score.gradeShown);
    EXPECT_EQ(h.run().attempts, 2);
}

// The name of a transition effect and the number of seconds that must pass before a petal jump is
// accepted.
struct JumpDelayCase {
    const char* effect;
    int seconds;
};

// The delay counts from the start of the run and again from the last jump. With a delay of 3 a
// jump at second 2 is refused and one at second 3 goes through; the next one, tried in the same
// second, is refused again.
TEST(RunEngine, PetalJumpsWaitForTheTransitionEffect)
{
    const JumpDelayCase cases[] = {{"Нема", 1}, {"Поява", 1}, {"Падіння", 2}, {"В`їзд", 2}, {"Проявлення", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        RunHarness h(singleChoiceTasks(5), runSettings(5));
        // Set before start(), so that the first task already comes in under this effect.
        h.program().appearance.effect = parseTransitionEffect(cpText(c.effect));
        h.start();
        h.advanceSeconds(c.seconds - 1);
        h.engine().jumpToPetal(4);
        h.settle();
        EXPECT_EQ(h.run().position, 1) << "too early";
        h.advanceSeconds(1);
        h.engine().jumpToPetal(4);
        h.settle();
        EXPECT_EQ(h.run().position, 4);
        EXPECT_EQ(h.run().lastJumpSecond, c.seconds);
        h.engine().jumpToPetal(2);
        h.settle();
        EXPECT_EQ(h.run().position, 4) << "within the delay of the last jump";
    }
}

// Three harnesses keep the reasons for a refusal apart: jumps banned in the settings, the state of
// the tasks, and the end of the time limit.
TEST(RunEngine, PetalJumpRefusals)
{
    TTestSettings banned = runSettings(5);
    banned.noFreeNavigation = true;
    RunHarness h1(singleChoiceTasks(5), banned);
    h1.start();
    // Three seconds are enough for the transition delay, so a refusal after them has to come from
    // the rule being tested. The same wait stands before the other jumps for that reason.
    h1.advanceSeconds(3);
    h1.engine().jumpToPetal(3);
    h1.settle();
    EXPECT_EQ(h1.run().position, 1) << "\"Заборона  ПТЗ\"";

    RunHarness h2(singleChoiceTasks(5), runSettings(5));
    h2.start();
    h2.advanceSeconds(3);
    h2.click('A');
    h2.engine().jumpToPetal(3);
    h2.settle();
    EXPECT_EQ(h2.run().position, 1) << "something is selected";
    // A second click on the same answer takes the choice back. The jump to petal 1 then aims at
    // the task already on screen and changes nothing.
    h2.click('A');
    h2.engine().jumpToPetal(1);
    h2.settle();
    EXPECT_EQ(h2.run().position, 1);
    // Nothing is selected any more, so this press is ignored; the answer after it brings the run
    // to task 2 and not to task 3.
    h2.pressOk();
    h2.answerRight();
    h2.advanceSeconds(3);
    h2.engine().jumpToPetal(1);
    h2.settle();
    EXPECT_EQ(h2.run().position, 2) << "a done task cannot be chosen";

    RunHarness h3(singleChoiceTasks(5), oneMinute(5));
    h3.start();
    // Fifty of sixty seconds are gone, so exactly ten are left and the jump is already refused.
    h3.advanceSeconds(50);
    h3.engine().jumpToPetal(3);
    h3.settle();
    EXPECT_EQ(h3.run().position, 1) << "in the last ten seconds";
}

// The order of tasks is 3, 4, 1, 2: after the last task the run returns to the lowest one that is
// not done and goes on from there.
TEST(RunEngine, JumpedOverTasksComeBackAfterTheLast)
{
    RunHarness h(singleChoiceTasks(4), runSettings(4));
    h.start();
    h.advanceSeconds(2);
    h.engine().jumpToPetal(3);
    h.settle();
    h.answerRight(); // 3
    h.answerRight(); // 4
    EXPECT_EQ(h.run().position, 1) << "the lowest task not done";
    h.answerRight();
    h.answerRight();
    EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
    EXPECT_EQ(h.run().completedCount, 4);
}

// An abort close to the limit must not pass for a time-out: no time signal sounds, no undone task
// is booked, and there is nothing to record afterwards.
TEST(RunEngine, AbortEndsWithoutAResultWheneverItComes)
{
    struct Case {
        const char* what;
        int secondsBeforeAbort; // into a one-minute run
    } const cases[] = {
        {"early in the run", 2},
        {"in the last four seconds of the limit", 57},
        {"in the very last second", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestSettings settings = runSettings(4);
        settings.timeLimit = 1;
        RunHarness h(singleChoiceTasks(4), settings);
        RecorderSpy spy;
        h.engine().setRecorder(&spy);
        h.start();
        h.answerRight();
        // The moments are counted from the start of the clock, and starting and answering have
        // used some of it already. What has passed, in milliseconds, is taken off so that the
        // abort falls on the intended second.
        h.advanceSeconds(c.secondsBeforeAbort - static_cast<int>(h.clock().now() / 1000));
        h.engine().act({ActKind::Abort, 0, 0, {}});
        h.settle();
        EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест перервано"));
        EXPECT_TRUE(h.stage().played("Break"));
        EXPECT_FALSE(h.stage().played("time"));
        EXPECT_EQ(h.run().end, RunEnd::Aborted);
        EXPECT_EQ(h.run().errorTotal, 0) << "no undone task is booked";
        EXPECT_FALSE(h.program().testOpen());
        EXPECT_EQ(h.stage().okLook, OkLook::Blank);
        EXPECT_FALSE(h.clock().isActive(TimerId::RunClock));
        EXPECT_FALSE(h.clock().isActive(TimerId::EndAnimation)) << "nothing invites a click";
        h.advanceSeconds(2);
        // The same icon action that would record a finished run; here it must reach neither the
        // recorder nor the final display.
        h.engine().act({ActKind::ModeIcon, 0, 0, {}});
        h.advanceSeconds(1);
        EXPECT_EQ(spy.recorded, 0);
        EXPECT_FALSE(h.stage().finalShown);
        h.pressOk();
        EXPECT_FALSE(h.clock().isActive(TimerId::RunClock)) << "no run starts";
        EXPECT_GE(h.program().runLetter, 'A') << "a new run letter is drawn";
        EXPECT_LE(h.program().runLetter, 'X');
    }
}

// After a miss both the right window and the wrongly chosen one are tinted, and the run holds
// still until OK so that they can be looked at. A right answer causes no such stop.
TEST(RunEngine, HintModeWaitsAfterAMissedAnswer)
{
    RunHarness h(singleChoiceTasks(3), runSettings(3, TWorkMode::Hint));
    h.start();
    const int correct = h.windowOf('A');
    h.answerWrong();
    EXPECT_EQ(h.stage().tintOf(correct), Tint::Hint);
    EXPECT_EQ(h.stage().tintOf(h.windowOf('B')), Tint::WrongSelected);
    EXPECT_TRUE(h.run().wait);
    h.advanceSeconds(5);
    EXPECT_EQ(h.run().position, 1) << "the run waits for OK";
    h.pressOk();
    EXPECT_EQ(h.run().position, 2);
    h.answerRight();
    EXPECT_FALSE(h.run().wait) << "a right answer goes on at once";
    EXPECT_EQ(h.run().position, 3);
}

// Hints are taken on tasks 1 and 2 and refused on task 3. Tasks 3, 4 and 5 are then answered, and
// the hinted ones return last, the latest first, which gives 1, 2, 3, 4, 5, 2, 1.
TEST(RunEngine, TwoFreeHintsAndTheHintedTasksComeBackLater)
{
    RunHarness h(singleChoiceTasks(5), runSettings(5, TWorkMode::Hint));
    h.start();
    std::vector<int> shown = {h.currentNumber()};
    h.engine().modeIconClick();
    EXPECT_EQ(h.run().freeHintsUsed, 1);
    EXPECT_EQ(h.stage().iconHints, 1);
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    h.click('B');
    EXPECT_TRUE(h.run().taskAreaLocked) << "the hinted task takes no answer";
    h.pressOk();
    shown.push_back(h.currentNumber());
    h.engine().modeIconClick();
    EXPECT_EQ(h.run().freeHintsUsed, 2);
    h.pressOk();
    shown.push_back(h.currentNumber());
    h.engine().modeIconClick();
    EXPECT_EQ(h.run().freeHintsUsed, 2) << "a third hint is refused";
    EXPECT_FALSE(h.run().wait);
    EXPECT_TRUE(h.stage().tints.empty());
    while (h.presenting()) {
        h.answerRight();
        // Asked again after the answer, because the last one ends the run and leaves no current
        // task to note.
        if (h.presenting()) shown.push_back(h.currentNumber());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 2, 1}));
    EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
    record(h);
    EXPECT_EQ(h.program().score.score, 120) << "free hints cost nothing";
}

// While an answer is chosen the icon gives no hint and none is used up. Taking the choice back
// makes the hint available again.
TEST(RunEngine, FreeHintOnlyBeforeOkIsOn)
{
    RunHarness h(singleChoiceTasks(3), runSettings(3, TWorkMode::Hint));
    h.start();
    h.click('A');
    h.engine().modeIconClick();
    EXPECT_EQ(h.run().freeHintsUsed, 0);
    h.click('A');
    h.engine().modeIconClick();
    EXPECT_EQ(h.run().freeHintsUsed, 1);
}

// A failed opening also closes the test that was open before, so OK goes blank and pressing it
// starts no run.
TEST(RunEngine, OpeningAMissingTestShowsNoData)
{
    RunHarness h(singleChoiceTasks(2), runSettings(2));
    EXPECT_EQ(h.engine().openTest("Nothing").kind, OpenOutcome::Kind::Failed);
    EXPECT_EQ(h.stage().messages.back(), cpText("Нема даних"));
    EXPECT_FALSE(h.program().testOpen());
    EXPECT_EQ(h.stage().okLook, OkLook::Blank);
    h.pressOk();
    EXPECT_EQ(h.run().position, 0);
}

TEST(RunEngine, OkIsIgnoredWhileNothingCanBeConfirmed)
{
    RunHarness h(singleChoiceTasks(2), runSettings(2));
    h.start();
    h.pressOk();
    h.pressOk();
    EXPECT_EQ(h.run().position, 1);
    EXPECT_EQ(h.run().itemsCounted, 0);
    h.click('A');
    // The engine is called directly, with no settle() in between, so the second press arrives
    // before the first has been judged. Counting it too would make two items or skip a task.
    h.engine().pressOk();
    h.engine().pressOk(); // a second press during the judging step
    h.settle();
    EXPECT_EQ(h.run().itemsCounted, 1);
    EXPECT_EQ(h.run().position, 2);
}

} // namespace

namespace {

TEST(RunEngine, OkStartsNoRunOverAResultOpenedForReview)
{
    RunHarness h(singleChoiceTasks(2), runSettings(2));
    h.start();
    h.answerRight();
    h.answerRight();
    h.advanceSeconds(2);
    NullPorts nulls;
    Stage screen = nulls.stage();
    RecordedMessages messages;
    // Recorded by a direct call, not through the icon, and onto null ports, so a real result file
    // exists for the next steps while the harness's stage shows nothing of the recording.
    const RecordOutcome out =
        recordFinishedRun(h.program(), screen, messages, ResultOptions{}, LocalTime{2026, 12, 21, 10, 0, 0});
    ASSERT_TRUE(out.resultFileWritten);

    // Recording closed the test, so it must be opened again before the result can be read into it.
    ASSERT_TRUE(h.engine().openTest("Test").opened());
    h.settle();
    ASSERT_TRUE(readResult(h.program(), out.resultName, messages).loaded);
    // The test is open, which would normally let OK start a run. With a result loaded over its
    // tasks the press must do nothing, even after two more seconds.
    h.pressOk();
    h.advanceSeconds(2);
    EXPECT_FALSE(h.clock().isActive(TimerId::RunClock)) << "no run starts over the cleared tasks";
    EXPECT_EQ(h.run().position, 0);
}

} // namespace
