// One scenario per row of the work-mode table: the same run in each of the
// five modes, and what the mode changes in it.
#include "core/cp1251.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

const TWorkMode kModes[] = {TWorkMode::Hint, TWorkMode::Training, TWorkMode::ControlWork, TWorkMode::Credit,
                            TWorkMode::Monitoring};

// One row of expectations for a mode. The flags say, in order, whether a right answer waits for OK
// when the delay is set, whether the icon gives hints, whether petal jumps and the skip button
// work, whether a wrong answer ends the attempt, and whether grade and disc appear at the end.
struct Column {
    TWorkMode mode;
    bool waitsWithDelay;
    bool freeHints;
    bool jumps;
    bool skip;
    bool wrongEndsAttempt;
    bool gradeShown;
    bool discAtEnd;
};

// Every test below walks this table, so a new mode needs a row here and a look at the places that
// compare c.mode directly.
const Column kColumns[] = {
    {TWorkMode::Hint, false, true, false, false, false, true, true},
    {TWorkMode::Training, true, false, true, true, false, true, true},
    {TWorkMode::ControlWork, false, false, true, true, false, true, true},
    {TWorkMode::Credit, false, false, false, false, true, true, false},
    {TWorkMode::Monitoring, false, false, true, true, false, false, false},
};

// The caption is cp1251 and is converted so that the trace of a failing row can be read.
std::string name(TWorkMode mode) { return cp1251::toUtf8(workModeCaption(mode)); }

TTestSettings settingsFor(TWorkMode mode, int n = 4)
{
    TTestSettings s = runSettings(n, mode);
    // The value also turns on the optimal correction for guessing, which the expected scores of
    // the last test include.
    s.guessingCode = 0; // the skip button is visible
    return s;
}

TEST(RunModes, WaitForOkWithDelay)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        TTestSettings s = settingsFor(c.mode);
        // The delay alone is not enough to make the run wait: training is the one mode in the
        // table that honours it after a right answer.
        s.delay = true;
        RunHarness h(singleChoiceTasks(4), s);
        h.start();
        h.answerRight();
        EXPECT_EQ(h.run().wait, c.waitsWithDelay);
        EXPECT_EQ(h.run().position, c.waitsWithDelay ? 1 : 2);
        if (c.waitsWithDelay) {
            EXPECT_EQ(h.stage().okLook, OkLook::On);
            h.pressOk();
            EXPECT_EQ(h.run().position, 2);
            EXPECT_TRUE(h.presenting());
        }
    }
}

TEST(RunModes, WrongAnswer)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        RunHarness h(singleChoiceTasks(4), settingsFor(c.mode));
        h.start();
        // Asked while task 1 is on screen, since in several modes the wrong answer moves the run
        // on at once.
        const int correctWindow = h.windowOf('A');
        h.answerWrong();
        EXPECT_EQ(h.run().errorTotal, 1);
        if (c.wrongEndsAttempt) {
            EXPECT_EQ(h.stage().lastRendered(), cpText("Спроба невдала"));
            EXPECT_TRUE(h.stage().played("Return"));
            // A failed credit attempt has no current task until OK starts the next one.
            EXPECT_EQ(h.run().position, 0);
        } else if (c.mode == TWorkMode::Hint) {
            EXPECT_EQ(h.stage().tintOf(correctWindow), Tint::Hint);
            EXPECT_TRUE(h.run().wait);
            EXPECT_EQ(h.run().position, 1);
            h.pressOk();
            EXPECT_EQ(h.run().position, 2);
            EXPECT_TRUE(h.presenting());
        } else {
            EXPECT_EQ(h.run().position, 2);
            EXPECT_TRUE(h.presenting());
        }
    }
}

TEST(RunModes, FreeHintsFromTheModeIcon)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        RunHarness h(singleChoiceTasks(4), settingsFor(c.mode));
        h.start();
        const int correctWindow = h.windowOf('A');
        h.engine().modeIconClick();
        EXPECT_EQ(h.run().freeHintsUsed, c.freeHints ? 1 : 0);
        // tintOf gives an empty optional for an untinted window, so one comparison covers both the
        // mode that marks the right answer and those that leave it alone.
        EXPECT_EQ(h.stage().tintOf(correctWindow).has_value(), c.freeHints);
        EXPECT_EQ(h.run().wait, c.freeHints);
    }
}

TEST(RunModes, PetalJumps)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        RunHarness h(singleChoiceTasks(4), settingsFor(c.mode));
        h.start();
        // Lets the delay of the transition effect pass, so that a refused jump is due to the mode.
        h.advanceSeconds(2);
        h.engine().jumpToPetal(3);
        h.settle();
        EXPECT_EQ(h.run().position, c.jumps ? 3 : 1);
        EXPECT_TRUE(h.presenting());
    }
}

TEST(RunModes, SkipButtonAfterPresenting)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        RunHarness h(singleChoiceTasks(4), settingsFor(c.mode));
        h.start();
        EXPECT_TRUE(h.stage().skipVisible);
        // Visible and active are separate: the button is shown in every mode here, but where it is
        // not active a press leaves the run at task 1.
        EXPECT_EQ(h.stage().skipLook == SkipLook::Active, c.skip);
        h.engine().pressSkip();
        h.settle();
        EXPECT_EQ(h.run().position, c.skip ? 2 : 1);
    }
}

TEST(RunModes, GradeAndProgressDiscAtTheEnd)
{
    for (const Column& c : kColumns) {
        SCOPED_TRACE(name(c.mode));
        RunHarness h(singleChoiceTasks(4), settingsFor(c.mode));
        h.start();
        for (int t = 1; t <= 4; ++t) {
            // Task 2 is answered wrongly to make the scores differ. Credit is spared because a
            // wrong answer would end the attempt, and hint mode needs an extra OK before task 3
            // comes.
            if (t == 2 && !c.wrongEndsAttempt) {
                h.answerWrong();
                if (h.run().wait) h.pressOk();
            } else {
                h.answerRight();
            }
        }
        EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
        if (c.mode == TWorkMode::ControlWork || c.mode == TWorkMode::Monitoring || c.mode == TWorkMode::Credit) {
            EXPECT_EQ(h.stage().progressItems, 0) << "no disc during the run";
        }
        h.advanceMs(600);
        h.engine().modeIconClick();
        h.advanceMs(1000);
        EXPECT_EQ(h.stage().progressItems == 4, c.discAtEnd);
        EXPECT_EQ(h.program().score.gradeShown, c.gradeShown);
        EXPECT_EQ(h.stage().finalGradeShown, c.gradeShown);
        EXPECT_EQ(h.stage().revealFrames, 69);
        // One wrong of four costs 30 points, and the optimal correction another
        // 30 / 4 outside hint mode; credit only gets here without errors.
        const int expected = c.wrongEndsAttempt ? 120 : c.mode == TWorkMode::Hint ? 90 : 82;
        // For training, control work and monitoring this is 120 - 30 - 7.5 = 82.5, and the half
        // goes to the even 82. Hint mode has no correction and keeps 90.
        EXPECT_EQ(h.program().score.score, expected);
    }
}

} // namespace
