/*
 * Plays tasks with typed answers through a run and checks how lines are kept, judged, coloured,
 * hinted, reviewed and recorded. Text reaches the format as LineText acts, one per line, or as one
 * string with the lines parted by "|" and "_" for an empty line. OK then judges each line against
 * its accepted answers and writes the outcome, which the tests compare with the entry view and the
 * run's counts. The input language is kept by the program, so it outlasts both the task and the
 * opened test.
 */
#include "core/cp1251.h"
#include "formats/entry/entry_format.h"
#include "support/entry_tasks.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

// Two lines: "8" or "вісім", then "Київ".
TTestTask twoLines()
{
    // The order of the accepted answers matters: either one is right when typed, but a hint shows
    // the first, here "8".
    return entryTask("Дайте відповіді.", {{"2]3[_=", {"8", "вісім"}}, {"Столиця України", {"Київ"}}});
}

TTestTask oneLine(const std::vector<std::string>& answers) { return entryTask("?", {{"Слово", answers}}); }

const FakeEntryView& view(RunHarness& h) { return h.stage().entry; }

TEST(DirectEntry, PresentsEmptyWritableLinesWithOkOn)
{
    TTestSettings s = runSettings(1);
    // With this setting a choice task does offer skip, so the inactive button below comes from the
    // entry format and not from the setting.
    s.guessingCode = 0;
    RunHarness h({twoLines()}, s);
    h.start();
    EXPECT_EQ(h.stage().caption, cpText("Пряме введення"));
    ASSERT_EQ(h.stage().windows.size(), 2u);
    EXPECT_EQ(h.stage().windows[1], cpText("Столиця України"));
    EXPECT_EQ(view(h).shownLines, 2);
    EXPECT_FALSE(view(h).locked);
    EXPECT_EQ(view(h).focusLine, 1);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_TRUE(h.run().answerReady);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Inactive) << "typed answers have no skip";
    EXPECT_FALSE(h.run().skip);
    EXPECT_TRUE(view(h).selectorShown);
    EXPECT_EQ(view(h).selectorLanguage, InputLanguage::Ukrainian);
    // A Windows keyboard layout name; 00000422 is Ukrainian, and 00000409 and 00000419 further
    // down are US English and Russian.
    EXPECT_EQ(h.stage().layout, "00000422");
    h.act({ActKind::Skip, 0, 0, {}});
    EXPECT_EQ(h.run().position, 1) << "the skip button does nothing";
}

// Text is stored while it is typed, before OK. Emptying the line makes the task unanswered again,
// and an act for a line the task does not have is passed over.
TEST(DirectEntry, EveryChangeOfALineIsKept)
{
    RunHarness h({twoLines()}, runSettings(1));
    h.start();
    h.act({ActKind::LineText, 2, 0, cpText("Ки")});
    EXPECT_EQ(h.program().outcome(1).given[2], cpText("Ки"));
    EXPECT_TRUE(h.engine().currentFormat().hasAnswer(h.engine().context()));
    h.act({ActKind::LineText, 2, 0, Text()});
    EXPECT_FALSE(h.engine().currentFormat().hasAnswer(h.engine().context()));
    h.act({ActKind::LineText, 4, 0, cpText("x")}); // no such line
    h.act({ActKind::LineText, 1, 0, Text(30, 'a')});
    EXPECT_EQ(h.program().outcome(1).given[1], Text(26, 'a')) << "a line holds 26 characters";
}

// What a right first line and a wrong second line look like once judged. The look is compared
// where the run waits; elsewhere the next task may already have taken over the view.
struct ModeCase {
    TWorkMode mode;
    LineColour first, second;
    const char* secondShown; // UTF-8
    bool waits;
};

TEST(DirectEntry, EachModeColoursTheJudgedLines)
{
    // Line 1 right, line 2 wrong.
    const ModeCase cases[] = {
        {TWorkMode::Hint, LineColour::Correct, LineColour::Hint, "Київ", true},
        {TWorkMode::Training, LineColour::Correct, LineColour::Wrong, "Львів", false},
        {TWorkMode::Credit, LineColour::Correct, LineColour::Wrong, "Львів", false},
        {TWorkMode::ControlWork, LineColour::Plain, LineColour::Plain, "Львів", false},
        {TWorkMode::Monitoring, LineColour::Plain, LineColour::Plain, "Львів", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RunHarness h({twoLines(), oneLine({"так"})}, runSettings(2, c.mode));
        h.start();
        h.give("вісім|  Львів ");
        h.act({ActKind::Ok, 0, 0, {}});
        EXPECT_EQ(h.run().itemsCounted, 2);
        EXPECT_EQ(h.run().errorTotal, 1);
        EXPECT_EQ(h.program().outcome(1).errors, 1);
        EXPECT_EQ(h.program().outcome(1).guessableErrors, c.mode == TWorkMode::Credit ? -1 : 0)
            << "typed answers are never guessed";
        EXPECT_EQ(h.program().outcome(1).answerRecord, cpText("вісім|Львів"));
        EXPECT_EQ(h.program().outcome(1).given[2], cpText("Львів")) << "the pupil's line, not the hint";
        if (c.mode == TWorkMode::Credit) continue; // the failed attempt ends the run at once
        EXPECT_EQ(h.run().wait, c.waits);
        EXPECT_EQ(h.run().position, c.waits ? 1 : 2);
        if (c.waits) {
            EXPECT_EQ(view(h).colour(1), c.first);
            EXPECT_EQ(view(h).colour(2), c.second);
            EXPECT_EQ(view(h).text(2), cpText(c.secondShown));
            EXPECT_TRUE(view(h).locked);
        }
    }
}

TEST(DirectEntry, JudgedLinesShowTheirColoursAndLockInTraining)
{
    TTestSettings s = runSettings(1);
    s.delay = true; // the run waits, so the judged lines can be looked at
    RunHarness h({twoLines()}, s);
    h.start();
    h.answerWith("8|kиїв");
    EXPECT_EQ(view(h).colour(1), LineColour::Correct);
    EXPECT_EQ(view(h).colour(2), LineColour::Wrong) << "case differs";
    EXPECT_EQ(view(h).text(2), cpText("kиїв"));
    EXPECT_TRUE(view(h).locked);
    h.act({ActKind::LineText, 2, 0, cpText("Київ")});
    EXPECT_EQ(h.program().outcome(1).given[2], cpText("kиїв")) << "judged lines take nothing";
}

// The recorded text is expected in both the answer record and the given line, whether or not the
// line is correct.
struct JudgedCase {
    const char* what;
    std::vector<std::string> answers;
    const char* typed;
    const char* recorded;
    bool correct;
};

// Spaces are normalised before judging and recording, so "два   слова" becomes "два слова".
// Look-alike letters are accepted but not replaced: "Kиїв" with a Latin K is right and keeps that
// K in the record. An empty line becomes "_", and is right where the accepted answer is a lone
// space.
TEST(DirectEntry, TypedLinesAgainstTheAcceptedAnswers)
{
    std::vector<std::string> twelve;
    // Gives слово1 to слово12, so the cases with 11 and 12 prove that the search does not stop at
    // ten answers.
    for (int l = 1; l <= 12; ++l) twelve.push_back("слово" + std::to_string(l));
    const JudgedCase cases[] = {
        {"Latin capital K for the Cyrillic one", {"Київ"}, "Kиїв", "Kиїв", true},
        {"lower case against upper", {"Київ"}, "київ", "київ", false},
        {"Latin y for Cyrillic у", {"утка"}, "yтка", "yтка", true},
        {"Cyrillic у for Latin y", {"yes"}, "уes", "уes", true},
        {"three spaces between two words", {"два слова"}, "два   слова", "два слова", true},
        {"spaces at both ends", {"два"}, "  два  ", "два", true},
        {"an empty line", {"два"}, "_", "_", false},
        {"an empty line where \"_\" is accepted", {" "}, "_", "_", true},
        {"the eleventh of twelve accepted answers", twelve, "слово11", "слово11", true},
        {"the twelfth of twelve accepted answers", twelve, "слово12", "слово12", true},
        {"no accepted answer at all", {}, "що завгодно", "що завгодно", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunHarness h({oneLine(c.answers)}, runSettings(1));
        h.start();
        h.answerWith(c.typed);
        EXPECT_EQ(h.run().itemsCounted, 1);
        EXPECT_EQ(h.run().errorTotal, c.correct ? 0 : 1);
        EXPECT_EQ(h.program().outcome(1).answerRecord, cpText(c.recorded));
        EXPECT_EQ(h.program().outcome(1).given[1], cpText(c.recorded));
    }
}

TEST(DirectEntry, ASecondLineLeftEmptyIsRecordedAsAnUnderscore)
{
    RunHarness h({twoLines()}, runSettings(1));
    h.start();
    h.act({ActKind::LineText, 1, 0, cpText("8")});
    h.pressOk();
    EXPECT_EQ(h.run().itemsCounted, 2);
    EXPECT_EQ(h.run().errorTotal, 1);
    EXPECT_EQ(h.program().outcome(1).answerRecord, "8|_");
    EXPECT_EQ(h.program().outcome(1).given[2], "_");
}

TEST(DirectEntry, TheChosenLanguageStaysFromTaskToTaskAndTestToTest)
{
    RunHarness h({oneLine({"a"}), oneLine({"b"})}, runSettings(2));
    h.start();
    h.act({ActKind::Language, 0, static_cast<int>(InputLanguage::English), {}});
    EXPECT_EQ(h.stage().layout, "00000409");
    EXPECT_EQ(view(h).selectorLanguage, InputLanguage::English);
    // Cleared so that the value checked next can only come from a new switch, not from the one
    // above.
    h.stage().layout.clear();
    h.answerWith("a");
    ASSERT_EQ(h.run().position, 2);
    EXPECT_EQ(h.stage().layout, "00000409") << "the next task switches to English again";
    EXPECT_EQ(view(h).selectorLanguage, InputLanguage::English);
    h.act({ActKind::Language, 0, static_cast<int>(InputLanguage::Russian), {}});
    EXPECT_EQ(h.stage().layout, "00000419");
    h.act({ActKind::Language, 0, 7, {}});
    EXPECT_EQ(h.program().inputLanguage, InputLanguage::Russian) << "no such language";

    // Opening the test again and starting a new run must not bring back the Ukrainian default.
    h.engine().openTest("Test");
    h.settle();
    h.stage().layout.clear();
    h.start();
    EXPECT_EQ(h.stage().layout, "00000419") << "also after the test is opened anew";
}

TEST(DirectEntry, AFreeHintShowsTheFirstAnswersAndMovesTheTaskOn)
{
    RunHarness h({twoLines(), oneLine({"так"})}, runSettings(2, TWorkMode::Hint));
    h.start();
    h.act({ActKind::LineText, 1, 0, cpText("сім")});
    h.act({ActKind::ModeIcon, 0, 0, {}});
    EXPECT_EQ(h.run().freeHintsUsed, 1) << "OK on from the start does not stop a hint";
    EXPECT_EQ(view(h).text(1), cpText("8"));
    EXPECT_EQ(view(h).text(2), cpText("Київ"));
    EXPECT_EQ(view(h).colour(1), LineColour::Hint);
    EXPECT_EQ(view(h).colour(2), LineColour::Hint);
    EXPECT_TRUE(view(h).locked);
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.run().itemsCounted, 0) << "a hint books nothing";
    h.pressOk();
    EXPECT_EQ(h.program().currentTask().text, cpText("?")) << "the hinted task went to the end";
    h.answerWith("так");
    // The hinted task comes back as the second one. It booked nothing before, so a right answer
    // now leaves the run without errors.
    ASSERT_EQ(h.run().position, 2);
    EXPECT_EQ(view(h).shownLines, 2);
    EXPECT_EQ(view(h).text(1), Text()) << "presented again with empty lines";
    EXPECT_EQ(h.program().currentOutcome().given[1], Text());
    h.answerWith("вісім|Київ");
    EXPECT_EQ(h.run().errorTotal, 0);
}

TEST(DirectEntry, ReviewShowsTheRecordedLinesReadOnly)
{
    RunHarness h({twoLines()}, runSettings(1));
    h.start();
    h.answerWith("8|  Kиїв");
    TRunState& run = h.run();
    // Review is set up by hand here and the format is called directly, without showTask. Position
    // 1 selects the outcome whose lines are shown.
    run.reviewing = true;
    run.position = 1;
    FormatContext c = h.engine().context();
    h.engine().currentFormat().presentForReview(c);
    EXPECT_EQ(view(h).shownLines, 2);
    EXPECT_EQ(view(h).text(1), "8");
    EXPECT_EQ(view(h).text(2), cpText("Kиїв"));
    EXPECT_TRUE(view(h).locked);
    EXPECT_EQ(view(h).colour(2), LineColour::Plain);
    EXPECT_EQ(h.stage().windows.size(), 2u);
}

TEST(DirectEntry, ATypedLineKeepsThePupilFromJumpingAndTheTimeOutWaits)
{
    TTestSettings s = runSettings(2);
    s.timeLimit = 1;
    RunHarness h({oneLine({"так"}), oneLine({"ні"})}, s);
    h.start();
    h.advanceSeconds(2);
    h.act({ActKind::LineText, 1, 0, cpText("та")});
    h.act({ActKind::Petal, 2, 0, {}});
    EXPECT_EQ(h.run().position, 1) << "a jump would lose what is typed";
    // With the earlier 2 seconds this makes 62, past the limit, but typed text holds the end back
    // until OK. The run then closes as timed out with two items: the confirmed line, which is
    // right, and the untouched second task, which is the one error.
    h.advanceSeconds(60);
    h.settle();
    EXPECT_EQ(h.run().end, RunEnd::None) << "the pupil may still confirm";
    h.act({ActKind::LineText, 1, 0, cpText("так")});
    h.pressOk();
    EXPECT_EQ(h.run().end, RunEnd::TimedOut);
    EXPECT_EQ(h.run().itemsCounted, 2);
    EXPECT_EQ(h.run().errorTotal, 1) << "the unanswered task counts wrong";
}

TEST(DirectEntry, AnswersWrittenAsTheRecord)
{
    RunHarness h({twoLines()}, runSettings(1));
    h.start();
    const TaskFormat& format = h.engine().currentFormat();
    const FormatContext c = h.engine().context();
    // The record format read backwards: "|" parts the lines, numbered from 1, and "_" turns into
    // empty text. The number of parts must equal the number of lines, or no acts come back at all.
    const auto acts = format.actsForAnswer(c, cpText("8|_"));
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].kind, ActKind::LineText);
    EXPECT_EQ(acts[0].index, 1);
    EXPECT_EQ(acts[0].text, "8");
    EXPECT_EQ(acts[1].index, 2);
    EXPECT_EQ(acts[1].text, "") << "\"_\" is an empty line";
    EXPECT_TRUE(format.actsForAnswer(c, cpText("8")).empty()) << "one line of two";
    EXPECT_TRUE(format.actsForAnswer(c, cpText("8|9|10")).empty()) << "three lines of two";
}

} // namespace
