/*
 * Plays choice tasks through a test run on a fake stage and checks both what the pupil sees and
 * what is booked. Most tests build a RunHarness from tasks and settings, call start, click windows
 * by letter or give a whole answer, then compare tints and button looks with the counts in the run
 * and the outcome. A letter may sit in any window, so window numbers are looked up after start.
 */
#include "core/cp1251.h"
#include "formats/choice/choice_format.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kFour = {"one", "two", "three", "four"};

// Guessing correction is on by default, which hides the skip button; tests that need the button
// pass 0.
TTestSettings settingsWith(int n, TWorkMode mode, int guessing = 1)
{
    TTestSettings s = runSettings(n, mode);
    s.guessingCode = guessing;
    return s;
}

TEST(ChoiceFormat, SingleChoiceTakesOneWindowAtATime)
{
    RunHarness h({singleChoiceTask("?", kFour), singleChoiceTask("?", kFour)}, settingsWith(2, TWorkMode::Training));
    h.start();
    const int a = h.windowOf('A'), b = h.windowOf('B');
    h.click('A');
    EXPECT_EQ(h.stage().tintOf(a), Tint::Selected);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    // With A selected the task is full, so this click must change neither the tint nor the
    // selection kept in the outcome.
    h.click('B');
    EXPECT_FALSE(h.stage().tintOf(b).has_value()) << "a second window is refused";
    EXPECT_FALSE(h.program().currentOutcome().selected[static_cast<std::size_t>(b)]);
    h.click('A');
    EXPECT_FALSE(h.stage().tintOf(a).has_value()) << "re-clicking deselects and removes the tint";
    EXPECT_EQ(h.stage().okLook, OkLook::Off);
    EXPECT_FALSE(h.run().answerReady);
    h.pressOk();
    EXPECT_EQ(h.run().position, 1) << "OK without a selection does nothing";
    h.click('B');
    h.pressOk();
    EXPECT_EQ(h.run().position, 2);
    EXPECT_EQ(h.program().outcome(1).answerRecord, "B");
    EXPECT_EQ(h.program().outcome(1).errors, 1);
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 1);
}

// The shown number, 2, limits the selection. Skip goes off with the first window, as soon as an
// answer is begun, while OK waits for the second.
TEST(ChoiceFormat, MultipleChoiceWithNRefusesAnExtraWindow)
{
    RunHarness h({multipleChoiceTask("?", kFour, 2, true)}, settingsWith(1, TWorkMode::Training, 0));
    h.start();
    EXPECT_EQ(h.stage().caption, cpText("Множинний вибір-2"));
    EXPECT_EQ(h.stage().skipLook, SkipLook::Active);
    h.click('C');
    EXPECT_EQ(h.stage().okLook, OkLook::Off) << "one of two selected";
    EXPECT_FALSE(h.run().answerReady);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Inactive);
    EXPECT_FALSE(h.run().skip);
    h.click('A');
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_TRUE(h.run().answerReady);
    h.click('B');
    EXPECT_FALSE(h.program().currentOutcome().selected[static_cast<std::size_t>(h.windowOf('B'))]);
}

struct MultipleCase {
    const char* what;
    bool numberShown;
    int items, errors;
};

// Without the number, {A, C} against {A, B} gives the union {A, B, C}, 3 items, and the difference
// {B, C}, 2 errors. With it, the 2 selected windows are the items and C is the 1 error;
// countedItems then stays 0.
TEST(ChoiceFormat, MultipleChoiceCountsItemsAndErrors)
{
    // Correct A and B among four; the pupil chooses A and C.
    const MultipleCase cases[] = {
        {"any number: items = |selected + correct|, errors = |selected ^ correct|", false, 3, 2},
        {"with N: only the selected windows count", true, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunHarness h({multipleChoiceTask("?", kFour, 2, c.numberShown)}, settingsWith(1, TWorkMode::Training));
        h.start();
        h.answer("CA");
        EXPECT_EQ(h.run().itemsCounted, c.items);
        EXPECT_EQ(h.run().errorTotal, c.errors);
        EXPECT_EQ(h.program().outcome(1).answerRecord, "AC") << "letters in alphabetical order";
        EXPECT_EQ(h.program().outcome(1).countedItems, c.numberShown ? 0 : 3);
        EXPECT_EQ(h.program().outcome(1).selectionMarks.size(), 4u);
    }
}

// Three correct variants make three items and three errors, none of them guessable. The marks have
// one character per variant, hence five zeros.
TEST(ChoiceFormat, SkippingBooksTheWholeTaskWithoutGuessing)
{
    RunHarness h({multipleChoiceTask("?", {"a", "b", "c", "d", "e"}, 3), singleChoiceTask("?", kFour)},
                 settingsWith(2, TWorkMode::Training, 0));
    h.start();
    EXPECT_TRUE(h.stage().skipVisible);
    h.engine().pressSkip();
    h.settle();
    EXPECT_EQ(h.run().itemsCounted, 3);
    EXPECT_EQ(h.run().errorTotal, 3);
    EXPECT_EQ(h.program().outcome(1).errors, 3);
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 0);
    EXPECT_EQ(h.program().outcome(1).selectionMarks, "00000");
    EXPECT_TRUE(h.program().outcome(1).done);
    EXPECT_EQ(h.run().position, 2);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Active) << "the next task offers it again";
}

TEST(ChoiceFormat, SkipButtonIsHiddenWithoutGuessingCorrection)
{
    RunHarness h({singleChoiceTask("?", kFour), singleChoiceTask("?", kFour)}, settingsWith(2, TWorkMode::Training));
    h.start();
    EXPECT_FALSE(h.stage().skipVisible);
    // The press goes straight to the engine, which has to ignore it even though no visible button
    // could have sent it.
    h.engine().pressSkip();
    h.settle();
    EXPECT_EQ(h.run().position, 1);
    EXPECT_EQ(h.run().itemsCounted, 0);
}

struct TintCase {
    TWorkMode mode;
    bool green, pink;
};

TEST(ChoiceFormat, TintsByMode)
{
    // Correct A and B; the pupil chooses A and C: A is right, C wrong.
    const TintCase cases[] = {
        {TWorkMode::Hint, true, true},         {TWorkMode::Training, true, true},
        {TWorkMode::ControlWork, false, false}, {TWorkMode::Credit, false, true},
        {TWorkMode::Monitoring, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(cp1251::toUtf8(workModeCaption(c.mode)));
        // The second task keeps the run going. In modes that do not wait it may already be on the
        // stage at the checks below, so drew asks what was drawn earlier.
        RunHarness h({multipleChoiceTask("?", kFour, 2), singleChoiceTask("?", kFour)}, settingsWith(2, c.mode));
        h.start();
        const int a = h.windowOf('A'), b = h.windowOf('B'), cw = h.windowOf('C');
        h.answer("AC");
        const FakeStage& s = h.stage();
        EXPECT_EQ(s.drew(a, Tint::CorrectSelected), c.green);
        EXPECT_EQ(s.drew(cw, Tint::WrongSelected), c.pink);
        if (c.mode == TWorkMode::Hint) {
            EXPECT_EQ(s.tintOf(b), Tint::Hint) << "the missed correct window, and the run waits";
            EXPECT_TRUE(h.run().wait);
            EXPECT_EQ(s.okLook, OkLook::On);
        }
    }
}

TEST(ChoiceFormat, CorrectWindowFollowsTheLetters)
{
    TTestTask t = multipleChoiceTask("?", {"", "", "x"}, 1);
    // Windows 1 and 2 have the same empty text, so the letter must decide: with one correct
    // variant the right window is the one carrying A, here window 2. Index 0 is unused.
    t.letters = {0, 'B', 'A', 'C'};
    EXPECT_FALSE(isCorrectWindow(t, 1)) << "an empty wrong variant is still wrong";
    EXPECT_TRUE(isCorrectWindow(t, 2));
    EXPECT_FALSE(isCorrectWindow(t, 3));
}

} // namespace
