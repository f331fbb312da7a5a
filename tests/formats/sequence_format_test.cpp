/*
 * Runs sequence tasks, in which the pupil puts shuffled windows in order, through a whole test run
 * and checks what the pupil sees against what is recorded. A test builds a RunHarness from tasks
 * and settings, starts it, then feeds it single acts or a whole answer in letters. The results are
 * read from three places: the stage holds the drawn windows, tints and buttons, the run holds the
 * position and running totals, and the program holds each task's outcome. Tasks and windows count
 * from 1, while the stage's list of windows counts from 0.
 */
#include "core/cp1251.h"
#include "support/run_harness.h"
#include "support/sequence_tasks.h"
#include <gtest/gtest.h>

namespace {

// The tests pass an n equal to the number of tasks they give the harness.
TTestSettings settingsWith(int n, TWorkMode mode, int guessing = 0)
{
    TTestSettings s = runSettings(n, mode);
    s.guessingCode = guessing;
    return s;
}

// The letters of the current order, window by window.
std::string order(RunHarness& h)
{
    // Task and outcome are both the current ones, so the letters must be read before a confirmed
    // answer moves the run on.
    const TTestTask& t = h.program().currentTask();
    const TTaskOutcome& o = h.program().currentOutcome();
    std::string s;
    // Slot 0 is unused: the windows fill slots 1 to count, and the slots after that are left out.
    for (int k = 1; k <= t.count; ++k) s.push_back(static_cast<char>(o.givenLetters[static_cast<std::size_t>(k)]));
    return s;
}

// Cuts the 1-based slots down to a plain list, so that it compares directly with the stage's
// windows: with a count of 4, slots 1 to 4 become elements 0 to 3.
std::vector<Text> textsOf(const TTestTask& t, const TTestTask::Slots<Text>& slots)
{
    return {slots.begin() + 1, slots.begin() + 1 + t.count};
}

TEST(SequenceFormat, TwoClicksExchangeTwoWindowsAndTheRecordHoldsTheFinalOrder)
{
    RunHarness h({sequenceTaskOf(4)}, settingsWith(1, TWorkMode::Training));
    h.start();
    EXPECT_EQ(h.stage().caption, cpText("Послідовність"));
    EXPECT_EQ(h.stage().okLook, OkLook::On) << "the order may be confirmed at once";
    EXPECT_TRUE(h.run().answerReady);
    // A copy, because the exchange below redraws the stage's own list.
    const std::vector<Text> before = h.stage().windows;
    ASSERT_EQ(before.size(), 4u);

    // The first click only marks window 3; the click on window 1 then exchanges the two, so
    // elements 2 and 0 of the list change places and the others stay.
    h.act({ActKind::WindowClick, 3, 0, {}});
    EXPECT_EQ(h.stage().tintOf(3), Tint::Selected);
    h.act({ActKind::WindowClick, 1, 0, {}});
    EXPECT_EQ(h.stage().windows, (std::vector<Text>{before[2], before[1], before[0], before[3]}));
    EXPECT_FALSE(h.stage().tintOf(3).has_value()) << "the redrawn windows carry no mark";

    // Letters name elements by their correct place, A for the first. BDCA therefore puts
    // correct[2], correct[4], correct[3] and correct[1] into windows 1 to 4, and only window 3
    // holds its own element.
    h.answerWith("BDCA");
    const TTestTask& t = h.program().task(1);
    EXPECT_EQ(h.program().outcome(1).answerRecord, "BDCA");
    // Every window counts as one item, so a single task of four adds 4 to the total and can add up
    // to 4 errors.
    EXPECT_EQ(h.run().itemsCounted, 4);
    EXPECT_EQ(h.run().errorTotal, 3) << "only C stands at its place";
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 3);
    const std::vector<Text> finalOrder = {t.correct[2], t.correct[4], t.correct[3], t.correct[1]};
    EXPECT_EQ(textsOf(t, h.program().outcome(1).given), finalOrder) << "the pupil's final order, for the result file";
    // Exchanges are kept in the outcome's given slots. The task's variants must not follow them,
    // or the order first presented would be lost.
    EXPECT_EQ(textsOf(t, t.variants), before) << "the task itself stays as it was presented";
}

TEST(SequenceFormat, AMarkedWindowClickedAgainIsUnmarkedAndOkConfirmsOnlyWithoutAMark)
{
    // The second task gives the run somewhere to go, so a position still at 1 shows that OK did
    // nothing.
    RunHarness h({sequenceTaskOf(3), sequenceTaskOf(3)}, settingsWith(2, TWorkMode::Training));
    h.start();
    const std::string start = order(h);
    h.act({ActKind::WindowClick, 2, 0, {}});
    // A marked window is half an exchange: until it is completed or taken back, the answer is not
    // ready and OK looks off.
    EXPECT_EQ(h.stage().okLook, OkLook::Off);
    EXPECT_FALSE(h.run().answerReady);
    h.pressOk();
    EXPECT_FALSE(h.program().outcome(1).done) << "OK does not confirm while a window is marked";
    EXPECT_EQ(h.run().position, 1);

    // A second click on the same window takes the mark off and exchanges nothing, so the order is
    // unchanged and OK is available again.
    h.act({ActKind::WindowClick, 2, 0, {}});
    EXPECT_EQ(order(h), start);
    EXPECT_FALSE(h.stage().tintOf(2).has_value());
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_TRUE(h.run().answerReady);
    h.pressOk();
    EXPECT_TRUE(h.program().outcome(1).done);
}

TEST(SequenceFormat, OnlyAChangedOrderHoldsThePupilOnTheTask)
{
    RunHarness h({sequenceTaskOf(3), sequenceTaskOf(3)}, settingsWith(2, TWorkMode::Training));
    h.start();
    h.advanceSeconds(2);
    // Clicks on windows 1 and 2 exchange them, which leaves an order different from the starting
    // one and no mark behind.
    h.act({ActKind::WindowClick, 1, 0, {}});
    h.act({ActKind::WindowClick, 2, 0, {}});
    h.act({ActKind::Petal, 2, 0, {}});
    EXPECT_EQ(h.run().position, 1) << "a changed order is an answer: no jump";
    // The same two windows exchanged once more restore the starting order. The jump depends on how
    // the order now compares with the start, not on whether windows were ever clicked.
    h.act({ActKind::WindowClick, 2, 0, {}});
    h.act({ActKind::WindowClick, 1, 0, {}});
    h.act({ActKind::Petal, 2, 0, {}});
    EXPECT_EQ(h.run().position, 2) << "the starting order again is no answer";
}

// What one mode is expected to do after an answer: the tint of right and of wrong windows, where
// nullopt means that none is drawn, and whether the run stops until OK.
struct ModeCase {
    TWorkMode mode;
    std::optional<Tint> right, wrong;
    bool waits;
};

TEST(SequenceFormat, EachModeTintsAndCountsItsOwnWay)
{
    // Windows 1 and 2 right, 3 and 4 exchanged.
    const ModeCase cases[] = {
        {TWorkMode::Hint, Tint::CorrectSelected, Tint::Hint, true},
        {TWorkMode::Training, Tint::CorrectSelected, Tint::Wrong, false},
        {TWorkMode::ControlWork, std::nullopt, std::nullopt, false},
        {TWorkMode::Credit, std::nullopt, Tint::Wrong, false},
        {TWorkMode::Monitoring, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RunHarness h({sequenceTaskOf(4), sequenceTaskOf(2)}, settingsWith(2, c.mode));
        h.start();
        // Guessable errors are checked as a growth from this value, so the test does not depend on
        // what the outcome holds at the start.
        const int hBefore = h.program().outcome(1).guessableErrors;
        // Windows 3 and 4 hold D and C, so two of the four items are wrong in every mode; the
        // modes differ in the tints and the waiting, not in the count.
        h.answerWith("ABDC");
        const TTestTask& t = h.program().task(1);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const std::optional<Tint> expected = k <= 2 ? c.right : c.wrong;
            // Each of the three tints is asked for, so an extra tint fails as well as a missing
            // one. In Training window 3 must have drawn Wrong but neither of the others; where
            // nullopt is expected it equals no tint, so none may have been drawn.
            for (Tint tint : {Tint::CorrectSelected, Tint::Hint, Tint::Wrong})
                EXPECT_EQ(h.stage().drew(k, tint), expected == tint);
        }
        EXPECT_EQ(h.run().itemsCounted, 4);
        EXPECT_EQ(h.run().errorTotal, 2);
        EXPECT_EQ(h.program().outcome(1).errors, 2);
        EXPECT_EQ(h.program().outcome(1).guessableErrors, hBefore + 2);
        EXPECT_EQ(h.program().outcome(1).answerRecord, "ABDC");
        EXPECT_EQ(h.run().wait, c.waits);
        if (c.mode == TWorkMode::Hint) {
            EXPECT_EQ(h.stage().windows, textsOf(t, t.correct)) << "the correct order is shown";
            EXPECT_EQ(h.run().position, 1) << "the run waits for OK";
        }
    }
}

TEST(SequenceFormat, ConfirmingTheUntouchedOrderIsAllWrongButNoGuess)
{
    RunHarness h({sequenceTaskOf(5)}, settingsWith(1, TWorkMode::Training));
    h.start();
    const std::string start = order(h);
    h.pressOk();
    EXPECT_EQ(h.run().itemsCounted, 5);
    // The shuffle is expected to leave no element at its own place, so five untouched windows give
    // exactly five errors.
    EXPECT_EQ(h.run().errorTotal, 5) << "no element starts at its place";
    EXPECT_EQ(h.program().outcome(1).errors, 5);
    // Errors and guessable errors part here: the untouched order costs all five items, yet nothing
    // was moved, so nothing counts as guessed.
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 0);
    EXPECT_EQ(h.program().outcome(1).answerRecord, start);
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(h.stage().drew(k, Tint::Wrong));
}

// A sequence is ready to confirm the moment it shows: its OK stays dark for
// a moment, so that the second press of a double click on the OK of the task
// before is not taken as confirming the untouched order.
TEST(SequenceFormat, OkTakesNoPressForAMomentAfterTheSequenceShows)
{
    RunHarness h({singleChoiceTask("?", {"a", "b"}), sequenceTaskOf(4)}, settingsWith(2, TWorkMode::Training));
    h.start();
    h.act({ActKind::WindowClick, h.windowOf('A'), 0, {}});
    h.engine().pressOk();
    // Steps one millisecond at a time to stop as soon as the sequence is presented; a longer step
    // could pass over the dark moment. The limit of 5000 steps ends the loop if the task never
    // comes.
    for (int ms = 0; ms < 5000 && !(h.run().position == 2 && h.presenting()); ++ms) h.advanceMs(1);
    ASSERT_EQ(h.run().position, 2);
    EXPECT_FALSE(h.run().okLit()) << "dark for the moment";
    h.engine().pressOk(); // the double click's second press
    // The early press gets 250 ms to take effect and must not. After 200 more, 450 in all, OK has
    // to be lit.
    h.advanceMs(250);
    EXPECT_EQ(h.run().position, 2);
    EXPECT_FALSE(h.program().outcome(2).done);
    h.advanceMs(200);
    EXPECT_TRUE(h.run().okLit()) << "lit once the moment is over";
    h.pressOk();
    EXPECT_TRUE(h.program().outcome(2).done);
}

struct SkipCase {
    TWorkMode mode;
    bool skips; // the skip button looks active and skipping acts
};

// The skip button looks active exactly where a skip acts, whatever look the
// task before left it in.
TEST(SequenceFormat, TheSkipButtonLooksActiveExactlyWhereSkippingActs)
{
    const SkipCase cases[] = {
        {TWorkMode::Hint, false},
        {TWorkMode::Training, true},
        {TWorkMode::ControlWork, true},
        {TWorkMode::Credit, false},
        {TWorkMode::Monitoring, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RunHarness h({singleChoiceTask("?", {"a", "b"}), sequenceTaskOf(4), sequenceTaskOf(3)},
                     settingsWith(3, c.mode));
        h.start();
        h.answerRight();
        // The checks below need a sequence task on show, whether or not the mode made the run wait
        // after the first answer.
        ASSERT_EQ(h.program().task(h.run().position).format, TTaskFormat::Sequence);
        EXPECT_TRUE(h.stage().skipVisible);
        EXPECT_EQ(h.stage().skipLook, c.skips ? SkipLook::Active : SkipLook::Inactive);
        EXPECT_EQ(h.run().skip, c.skips);
        h.act({ActKind::Skip, 0, 0, {}});
        EXPECT_EQ(h.program().outcome(2).done, c.skips);
        // What follows needs task 2 to be done, which holds only for the modes that skip.
        if (!c.skips) continue;
        // Skipped untouched: fully wrong, nothing tinted, no guess.
        EXPECT_EQ(h.program().outcome(2).errors, 4);
        EXPECT_EQ(h.program().outcome(2).guessableErrors, 0);
        // The empty record tells a skip from an untouched order that was confirmed, which records
        // its starting letters.
        EXPECT_TRUE(h.program().outcome(2).answerRecord.empty());
        // One item for the single choice and four for the skipped sequence. The first was answered
        // right, so all 4 errors come from the skip.
        EXPECT_EQ(h.run().itemsCounted, 1 + 4);
        EXPECT_EQ(h.run().errorTotal, 4);
        EXPECT_FALSE(h.run().wait);
        // The next sequence task finds the button active again after the used look.
        ASSERT_EQ(h.run().position, 3);
        EXPECT_TRUE(h.stage().tints.empty());
        EXPECT_EQ(h.stage().skipLook, SkipLook::Active);
        // Touching the order takes the skip away, in look and in deed.
        h.act({ActKind::WindowClick, 1, 0, {}});
        EXPECT_EQ(h.stage().skipLook, SkipLook::Inactive);
        h.act({ActKind::Skip, 0, 0, {}});
        EXPECT_FALSE(h.program().outcome(3).done);
    }
}

TEST(SequenceFormat, TheFreeHintShowsTheCorrectOrderAndKeepsThePupilsOwn)
{
    RunHarness h({sequenceTaskOf(4), sequenceTaskOf(3)}, settingsWith(2, TWorkMode::Hint));
    h.start();
    h.act({ActKind::WindowClick, 1, 0, {}});
    h.act({ActKind::WindowClick, 4, 0, {}});
    const std::vector<Text> pupils = h.stage().windows;
    // A copy, since the current task becomes another one once the hint is confirmed.
    const TTestTask hinted = h.program().currentTask();
    h.act({ActKind::ModeIcon, 0, 0, {}});
    EXPECT_EQ(h.stage().windows, textsOf(hinted, hinted.correct));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(h.stage().tintOf(k), Tint::Hint);
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.run().freeHintsUsed, 1);

    h.pressOk();
    // The two tasks differ in their count, 4 and 3, which is how the test tells which one is on
    // show.
    ASSERT_EQ(h.program().currentTask().count, 3) << "the hinted task has moved later";
    h.answerWith("ABC");
    ASSERT_EQ(h.program().currentTask().count, 4);
    EXPECT_EQ(h.stage().windows, pupils) << "it comes back in the order the pupil left it";
    // The recorded order must come back with the drawn one: slot 1 of given is the first window,
    // element 0 of the list.
    EXPECT_EQ(h.program().currentOutcome().given[1], pupils[0]);
}

TEST(SequenceFormat, EveryWindowHasItsNumberLabel)
{
    for (int n : {2, 7}) {
        SCOPED_TRACE(n);
        RunHarness h({sequenceTaskOf(n)}, settingsWith(1, TWorkMode::Training));
        h.start();
        EXPECT_EQ(h.stage().sequence.labels, n);
        EXPECT_EQ(h.stage().windows.size(), static_cast<std::size_t>(n));
    }
}

TEST(SequenceFormat, TheReviewShowsThePupilsFinalOrder)
{
    RunHarness h({sequenceTaskOf(3)}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.answerWith("BAC");
    const TTestTask& t = h.program().task(1);
    // The only task is answered, so the run stands past it and has to be brought back for the
    // review.
    ASSERT_GT(h.run().position, 1);
    // The flag and the position are set before showTask, so that the task is drawn as part of a
    // review.
    h.run().reviewing = true;
    h.run().position = 1;
    h.engine().showTask(1);
    h.settle();
    EXPECT_EQ(h.stage().windows, (std::vector<Text>{t.correct[2], t.correct[1], t.correct[3]}));
    EXPECT_EQ(h.stage().sequence.labels, 3);
    EXPECT_EQ(h.stage().caption, cpText("Послідовність"));
}

// An answer in letters and whether the format turns it into acts; an empty list of acts means that
// it was refused.
struct ActsCase {
    const char* answer;
    bool taken;
};

// An answer must hold each of the task's letters exactly once. For four windows ABC is too short,
// ABCE has a letter the task lacks, and AABC has the right length but repeats A and misses D.
TEST(SequenceFormat, AnAnswerIsAnOrderOfTheTasksOwnLetters)
{
    const ActsCase cases[] = {
        {"CBDA", true}, {"ABCD", true}, {"ABC", false}, {"ABCE", false}, {"AABC", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        RunHarness h({sequenceTaskOf(4)}, settingsWith(1, TWorkMode::Training));
        h.start();
        FormatContext ctx = h.engine().context();
        const auto acts = h.engine().currentFormat().actsForAnswer(ctx, c.answer);
        EXPECT_EQ(!acts.empty(), c.taken);
        for (const PupilAct& a : acts) h.act(a);
        if (c.taken) {
            // The acts are played from a shuffled start, so they must really lead to the wanted
            // order, not just exist.
            EXPECT_EQ(order(h), c.answer);
        }
    }
    // The order as it stands is taken too, and confirmed untouched.
    RunHarness h({sequenceTaskOf(4)}, settingsWith(1, TWorkMode::Training));
    h.start();
    const std::string start = order(h);
    h.answerWith(start);
    EXPECT_EQ(h.program().outcome(1).answerRecord, start);
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 0);
}

} // namespace
