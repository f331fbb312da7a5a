/*
 * Plays completion tasks, where the pupil fills the blanks of a passage from lists of choices, and
 * checks the boxes on the fake stage against the booked outcome. Answers are strings with one
 * letter per blank, and an underscore for a blank left empty. Each test starts a RunHarness, gives
 * or confirms such an answer or sends single acts, then reads the completion view, the run state
 * and the outcome. Blanks are numbered from 1 in the tasks, acts and outcomes, while the view's
 * list of boxes starts at 0.
 */
#include "core/cp1251.h"
#include "support/completion_tasks.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

TTestSettings settingsWith(int n, TWorkMode mode, int guessing = 0)
{
    TTestSettings s = runSettings(n, mode);
    s.guessingCode = guessing;
    return s;
}

Text cp(const std::string& utf8) { return cpText(utf8); }

TEST(CompletionFormat, PresentingOffersEachBlanksChoicesWithRoomForTheLongest)
{
    const TTestTask task = completionTask("Доповніть", "Київ ‹ річкою ‹.",
                                          {{"стоїть над", "летить", "пливе"}, {"Дніпро", "Дністер", "Дунай"}});
    RunHarness h({task}, settingsWith(1, TWorkMode::Training));
    h.start();
    const FakeCompletionView& v = h.stage().completion;
    // Loading shuffles the choices, so the expected ones are read from the program's task and not
    // from the local one. answerTable is indexed by choice first and by blank second.
    const TTestTask& t = h.program().currentTask();
    EXPECT_EQ(h.stage().caption, cp("Доповнення"));
    EXPECT_EQ(v.passage, cp("Київ ‹ річкою ‹."));
    ASSERT_EQ(v.boxes.size(), 2u);
    for (int b = 1; b <= 2; ++b) {
        SCOPED_TRACE(b);
        const FillInBox& box = v.boxes[static_cast<std::size_t>(b - 1)];
        const std::vector<Text> loaded = {t.answerTable[1][b], t.answerTable[2][b], t.answerTable[3][b]};
        EXPECT_EQ(box.choices, loaded) << "in the order of the shuffle";
        EXPECT_TRUE(box.shown.empty());
    }
    // A box is sized by its longest choice: 10 characters for the first blank and 7 for the
    // second, where Дністер is longer than Дніпро (6) and Дунай (5).
    EXPECT_EQ(v.boxes[0].sizing, cp("стоїть над"));
    EXPECT_EQ(v.boxes[1].sizing.size(), 7u);
    EXPECT_FALSE(v.tallWindow);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_TRUE(h.run().answerReady);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Inactive);
    EXPECT_FALSE(h.run().skip);
    h.act({ActKind::Skip, 0, 0, {}});
    EXPECT_FALSE(h.program().outcome(1).done) << "a completion task has no skip";
}

TEST(CompletionFormat, APassageOf250CharactersGetsTheTallWindow)
{
    for (std::size_t length : {249u, 250u}) {
        SCOPED_TRACE(length);
        // The blank mark takes three bytes in UTF-8 but is one character in cp1251, so the passage
        // has 1 + 248 = 249 or 1 + 249 = 250 characters.
        const std::string passage = "‹" + std::string(length - 1, 'x');
        RunHarness h({completionTask("?", passage, {{"a", "b"}})}, settingsWith(1, TWorkMode::Training));
        h.start();
        EXPECT_EQ(h.stage().completion.tallWindow, length >= 250);
    }
}

// OK is on from the start, so a pupil can confirm with nothing chosen. Four empty blanks then
// count as four items and four errors.
TEST(CompletionFormat, ConfirmingAtOnceLeavesEveryBlankWrong)
{
    RunHarness h({completionTaskOf(4)}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.pressOk();
    EXPECT_EQ(h.program().outcome(1).answerRecord, "____");
    EXPECT_EQ(h.run().itemsCounted, 4);
    EXPECT_EQ(h.run().errorTotal, 4);
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 0);
}

// The colours expected on a rightly and a wrongly filled blank. Plain stands for no judging colour
// at all: the test then expects Correct, Wrong and Hint to be absent.
struct ModeCase {
    TWorkMode mode;
    FillInColour right, wrong;
    bool waits;
};

TEST(CompletionFormat, EachModeColoursAndCountsItsOwnWay)
{
    const ModeCase cases[] = {
        {TWorkMode::Hint, FillInColour::Correct, FillInColour::Hint, true},
        {TWorkMode::Training, FillInColour::Correct, FillInColour::Wrong, false},
        {TWorkMode::ControlWork, FillInColour::Plain, FillInColour::Plain, false},
        {TWorkMode::Credit, FillInColour::Correct, FillInColour::Wrong, false},
        {TWorkMode::Monitoring, FillInColour::Plain, FillInColour::Plain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The second task keeps the run from ending with the first answer, so position and wait
        // can tell a run that waits from one that moves on.
        RunHarness h({completionTaskOf(3), completionTaskOf(1)}, settingsWith(2, c.mode));
        h.start();
        const TTestTask& t = h.program().currentTask();
        // The second blank gets the choice that carries the letter C.
        h.answerWith("ACA");
        const FakeCompletionView& v = h.stage().completion;
        for (int b = 1; b <= 3; ++b) {
            SCOPED_TRACE(b);
            const FillInColour expected = b == 2 ? c.wrong : c.right;
            for (FillInColour colour : {FillInColour::Correct, FillInColour::Wrong, FillInColour::Hint})
                EXPECT_EQ(v.coloured(b, colour), colour == expected);
        }
        if (c.mode == TWorkMode::Hint) {
            EXPECT_EQ(v.shown.at(2), t.correct[2]) << "the correct choice is shown";
            EXPECT_EQ(h.run().position, 1) << "the run waits for OK";
        }
        // Blanks 1 and 3 are right and blank 2 is wrong: three items, one error, whatever the
        // mode. In Hint mode the box now shows the correct choice, but the record keeps the
        // pupil's C.
        EXPECT_EQ(h.program().outcome(1).answerRecord, "ACA");
        EXPECT_EQ(h.run().itemsCounted, 3);
        EXPECT_EQ(h.run().errorTotal, 1);
        EXPECT_EQ(h.program().outcome(1).errors, 1);
        EXPECT_EQ(h.run().wait, c.waits);
    }
}

// The colours while the boxes are still on screen: training with "Затримка"
// waits after every task.
TEST(CompletionFormat, WithTheDelayTheJudgedBoxesStayColouredAndLocked)
{
    TTestSettings s = settingsWith(2, TWorkMode::Training);
    s.delay = true;
    RunHarness h({completionTaskOf(3), completionTaskOf(1)}, s);
    h.start();
    h.answerWith("ABA");
    const FakeCompletionView& v = h.stage().completion;
    ASSERT_TRUE(h.run().wait);
    EXPECT_EQ(v.colourOf(1), FillInColour::Correct);
    EXPECT_EQ(v.colourOf(2), FillInColour::Wrong);
    EXPECT_EQ(v.colourOf(3), FillInColour::Correct);
    EXPECT_TRUE(v.locked);
    // A copy and not a reference, so the comparison after the act would notice a changed blank.
    const Text chosen = h.program().outcome(1).given[2];
    h.act({ActKind::FillInChosen, 2, 0, h.program().task(1).correct[2]});
    EXPECT_EQ(h.program().outcome(1).given[2], chosen) << "a judged blank cannot be changed";
    EXPECT_EQ(h.run().errorTotal, 1);
    h.pressOk();
    EXPECT_EQ(h.run().position, 2);
    EXPECT_FALSE(h.stage().completion.locked) << "the next task's boxes are open";
}

TEST(CompletionFormat, AnEmptyBlankIsRecordedAsAnUnderscore)
{
    RunHarness h({completionTaskOf(3)}, settingsWith(1, TWorkMode::ControlWork));
    h.start();
    // The first blank is right, the empty second and the C in the third are wrong, which makes two
    // errors. The underscore exists in the record; the given text itself stays empty.
    h.answerWith("A_C");
    const TTestTask& t = h.program().task(1);
    const TTaskOutcome& o = h.program().outcome(1);
    EXPECT_EQ(o.answerRecord, "A_C");
    EXPECT_EQ(o.given[1], t.correct[1]);
    EXPECT_TRUE(o.given[2].empty());
    EXPECT_EQ(h.run().errorTotal, 2);
}

TEST(CompletionFormat, AChoiceCanBeChangedUntilConfirmed)
{
    RunHarness h({completionTaskOf(2), completionTaskOf(2)}, settingsWith(2, TWorkMode::Training));
    h.start();
    h.advanceSeconds(2);
    // This fills the blanks without confirming, so they stay open; answerWith below replaces both
    // choices and presses OK as well.
    h.give("BB");
    h.act({ActKind::Petal, 2, 0, {}});
    EXPECT_EQ(h.run().position, 1) << "a chosen blank is an answer: no jump";
    h.answerWith("AA");
    EXPECT_EQ(h.program().outcome(1).answerRecord, "AA");
    EXPECT_EQ(h.run().errorTotal, 0);
}

TEST(CompletionFormat, TheFreeHintShowsEveryCorrectChoice)
{
    RunHarness h({completionTaskOf(2), completionTaskOf(1)}, settingsWith(2, TWorkMode::Hint));
    h.start();
    // Copied, because the hinted task gives up its place after OK and currentTask then means
    // another one.
    const TTestTask hinted = h.program().currentTask();
    h.give("B_");
    h.act({ActKind::ModeIcon, 0, 0, {}});
    const FakeCompletionView& v = h.stage().completion;
    for (int b = 1; b <= 2; ++b) {
        EXPECT_EQ(v.shown.at(b), hinted.correct[static_cast<std::size_t>(b)]);
        EXPECT_EQ(v.colourOf(b), FillInColour::Hint);
    }
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.run().freeHintsUsed, 1);
    h.pressOk();
    EXPECT_EQ(h.program().currentTask().blankCount, 1) << "the hinted task has moved later";
    EXPECT_EQ(h.run().errorTotal, 0);
}

TEST(CompletionFormat, TheReviewShowsTheChosenTextsSizedWithASpace)
{
    RunHarness h({completionTaskOf(2)}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.answerWith("B_");
    const TTaskOutcome& o = h.program().outcome(1);
    // Set before showTask, because that call presents the task and must find the run already in
    // review; otherwise the boxes would be offered for a new answer.
    h.run().reviewing = true;
    h.run().position = 1;
    h.engine().showTask(1);
    h.settle();
    const FakeCompletionView& v = h.stage().completion;
    ASSERT_EQ(v.boxes.size(), 2u);
    EXPECT_EQ(v.boxes[0].shown, o.given[1] + " ");
    EXPECT_EQ(v.boxes[0].sizing, o.given[1] + " ");
    EXPECT_EQ(v.shown.at(1), o.given[1] + " ") << "not emptied";
    EXPECT_TRUE(v.locked);
    EXPECT_EQ(h.stage().caption, cp("Доповнення"));
}

TEST(CompletionFormat, AnAnswerHasOneLetterOfTheBlanksChoicesPerBlank)
{
    // For three blanks with choices A to C these are one letter too few, one too many, a letter
    // beyond the choices and a lower-case letter. Refusal shows as an empty list of acts, so
    // nothing is filled in halfway.
    const char* refused[] = {"AB", "AAAA", "ADA", "a_A"};
    for (const char* answer : refused) {
        SCOPED_TRACE(answer);
        RunHarness h({completionTaskOf(3)}, settingsWith(1, TWorkMode::Training));
        h.start();
        FormatContext ctx = h.engine().context();
        EXPECT_TRUE(h.engine().currentFormat().actsForAnswer(ctx, answer).empty());
    }
}

} // namespace
