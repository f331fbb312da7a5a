/*
 * Plays matching tasks on a fake stage: a harness starts a run in some work mode, letters are
 * chosen, and the boxes, tints, counts and outcomes are compared. The rows are mixed, so a test
 * names a counterpart by its Latin letter, which stays with it, and rowOf finds the row it stands
 * in. Acts and boxes carry rows, while answer strings and answer records carry letters. Rows have
 * to be looked up while the matching task is current, before an answer moves the run on.
 */
#include "core/cp1251.h"
#include "formats/matching/matching_format.h"
#include "support/matching_tasks.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The order fixes the right answer: A is 45°, B is 90° and C is 120°, so "ABC" is free of errors.
// With the extra 400° there is also a D, which is right for no concept.
const MatchingPairs kAngles = {{"гострий", "45°"}, {"прямий", "90°"}, {"тупий", "120°"}};

TTestTask anglesWithExtra() { return matchingTask("Доберіть величину кута.", kAngles, "400°"); }
TTestTask anglesWithoutExtra() { return matchingTask("Доберіть величину кута.", kAngles); }

TTestSettings settingsWith(int n, TWorkMode mode, int guessing = 0)
{
    TTestSettings s = runSettings(n, mode);
    s.guessingCode = guessing;
    return s;
}

// The row of the current task holding the counterpart with this letter.
int rowOf(RunHarness& h, char counterpartLetter)
{
    // Rows count from 1, slot 0 of counterpartLetters being passed over. The loop stops at
    // shownCounterparts, so a letter beyond the rows on screen is not found. The letter is
    // compared as an unsigned char so that both sides have the same sign.
    const TTestTask& t = h.program().currentTask();
    for (int j = 1; j <= shownCounterparts(t); ++j)
        if (t.counterpartLetters[static_cast<std::size_t>(j)] == static_cast<unsigned char>(counterpartLetter)) return j;
    // 0 is no row, the same value an empty box holds.
    return 0;
}

// Takes the letter as the test knows it and sends the row it has now, so one list of choices works
// for whatever order the rows were mixed into.
void choose(RunHarness& h, int conceptIndex, char counterpartLetter)
{
    h.act({ActKind::LetterChosen, conceptIndex, rowOf(h, counterpartLetter), {}});
}

// The counterpart letters the boxes show, "-" for an empty box.
std::string boxLetters(RunHarness& h, int concepts)
{
    // Turns the rows in the boxes back into letters. With C chosen for concept 1 and B for concept
    // 2, three boxes read "CB-", wherever those counterparts stand.
    std::string s;
    const TTestTask& t = h.program().currentTask();
    for (int k = 1; k <= concepts; ++k) {
        const int row = h.stage().matching.box(k).row;
        s.push_back(row == 0 ? '-' : static_cast<char>(t.counterpartLetters[static_cast<std::size_t>(row)]));
    }
    return s;
}

// Sorts the texts so that they can be compared as a set although the rows are mixed. The order is
// that of characters, not of numbers: 120° comes before 45°, and 45° before 90°.
std::vector<Text> counterpartTexts(const std::vector<CounterpartRow>& rows)
{
    std::vector<Text> texts;
    for (const auto& r : rows) texts.push_back(r.text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(MatchingFormat, PresentsConceptsAndOpensTheCounterpartsWindow)
{
    RunHarness h({anglesWithExtra()}, settingsWith(1, TWorkMode::Training));
    h.start();
    const FakeMatchingView& view = h.stage().matching;
    EXPECT_EQ(h.stage().caption, cpText("Відповідність"));
    EXPECT_EQ(h.stage().windows, (std::vector<Text>{cpText("гострий"), cpText("прямий"), cpText("тупий")}));
    // An assertion that stops the test, because the loop below indexes four rows.
    ASSERT_EQ(view.rows.size(), 4u) << "three counterparts and the extra one";
    const TTestTask& t = h.program().currentTask();
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        // The letter on screen belongs to the row and follows its number, while the text beside it
        // is whichever counterpart was mixed into that row.
        EXPECT_EQ(view.rows[static_cast<std::size_t>(j - 1)].letter, rowLetter(j));
        EXPECT_EQ(view.rows[static_cast<std::size_t>(j - 1)].text, t.counterparts[static_cast<std::size_t>(j)]);
    }
    // The row letters are Cyrillic, from А in row 1 to Г in row 4. They are not the Latin
    // counterpart letters that the answer strings use.
    EXPECT_EQ(rowLetter(1) + rowLetter(4), cpText("АГ"));
    EXPECT_EQ(view.concepts, 3);
    EXPECT_EQ(view.opening, CounterpartsOpening::Gradual);
    EXPECT_TRUE(view.arrowsEnabled);
    EXPECT_EQ(h.stage().okLook, OkLook::Off);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Active);
}

// The acts are played in order on a fresh run, and the state is compared after the last one.
struct LetterCase {
    const char* what;
    std::vector<std::pair<int, char>> acts; // concept, counterpart letter
    std::string boxes;                      // what boxes 1..3 show afterwards
    bool ok;
};

TEST(MatchingFormat, ChoosingLetters)
{
    // A letter that another concept holds is refused, and the box that asked for it ends empty
    // even if it was filled. In the last case box 3 has C and asks for A, which concept 1 holds:
    // box 3 loses C, the result is "AB-", and OK goes off again.
    const LetterCase cases[] = {
        {"a letter another concept has empties the box and keeps OK off", {{1, 'B'}, {2, 'B'}}, "B--", false},
        {"re-choosing a concept's own letter is accepted", {{1, 'B'}, {1, 'B'}}, "B--", false},
        {"a changed letter frees the old one", {{1, 'B'}, {1, 'C'}, {2, 'B'}}, "CB-", false},
        {"the extra counterpart may be chosen", {{1, 'D'}, {2, 'A'}}, "DA-", false},
        {"every box filled lights OK", {{1, 'C'}, {2, 'A'}, {3, 'D'}}, "CAD", true},
        {"a refusal once all are filled switches OK off", {{1, 'A'}, {2, 'B'}, {3, 'C'}, {3, 'A'}}, "AB-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunHarness h({anglesWithExtra()}, settingsWith(1, TWorkMode::Training));
        h.start();
        for (const auto& [conceptIndex, letter] : c.acts) choose(h, conceptIndex, letter);
        EXPECT_EQ(boxLetters(h, 3), c.boxes);
        EXPECT_EQ(h.stage().okLook, c.ok ? OkLook::On : OkLook::Off);
        EXPECT_EQ(h.run().answerReady, c.ok);
        const FakeMatchingView& view = h.stage().matching;
        // Five entries for four rows: the list is indexed by row number, and slot 0 stands for no
        // row.
        ASSERT_EQ(view.given.size(), 5u);
        for (int k = 1; k <= 3; ++k) {
            const FakeMatchingView::Box box = view.box(k);
            EXPECT_EQ(box.look, box.row == 0 ? LetterBoxLook::Empty : LetterBoxLook::Chosen) << k;
        }
        // A row is marked as given exactly when some box holds it. Working this out from the boxes
        // also catches a mark left behind after a letter was changed or refused.
        for (int j = 1; j <= 4; ++j) {
            bool given = false;
            for (int k = 1; k <= 3; ++k) given = given || view.box(k).row == j;
            EXPECT_EQ(view.given[static_cast<std::size_t>(j)], given) << "row " << j;
        }
        // Pressed in the incomplete cases too, where the outcome has to stay open.
        h.pressOk();
        EXPECT_EQ(h.program().outcome(1).done, c.ok) << "OK confirms only a complete answer";
    }
}

TEST(MatchingFormat, TheNoExtraLineIsNeverShownNorMoved)
{
    // The seed decides how the rows are mixed, so a run of twelve gives a stray "--" line several
    // chances to appear among them.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RunHarness h({anglesWithoutExtra(), singleChoiceTask("?", {"a", "b"})}, settingsWith(2, TWorkMode::Hint),
                     seed);
        h.start();
        const std::vector<Text> shown = {cpText("120°"), cpText("45°"), cpText("90°")};
        EXPECT_EQ(counterpartTexts(h.stage().matching.rows), shown) << "n concepts, n counterparts";
        // Slot 4 is where an extra counterpart would stand. Without one it holds "--", and it has
        // to stay there, since mixing it in would put the marker on screen.
        EXPECT_EQ(h.program().currentTask().counterparts[4], "--");
        h.act({ActKind::ModeIcon, 0, 0, {}}); // the free hint mixes the rows again
        ASSERT_EQ(h.program().task(2).format, TTaskFormat::Matching) << "the hinted task moved later";
        EXPECT_EQ(h.program().task(2).counterparts[4], "--");
        // OK leaves the hinted task, and "A" then answers the single choice task that took its
        // place. Position 2 is therefore the matching task again, with its rows mixed anew.
        h.pressOk();
        h.answer("A");
        ASSERT_EQ(h.run().position, 2);
        EXPECT_EQ(counterpartTexts(h.stage().matching.rows), shown);
    }
}

// What one wrong letter among three leads to in a mode: whether tints are drawn, whether the box
// is corrected, and whether the run stays on the task until OK.
struct ModeCase {
    const char* what;
    TWorkMode mode;
    bool delay;
    bool tinted;    // green for the right concepts, orange for the wrong one
    bool corrected; // the wrong box shows the correct letter
    bool waits;
};

TEST(MatchingFormat, JudgingByWorkMode)
{
    const ModeCase cases[] = {
        {"hint: tints, the correct letter in the wrong box, a wait", TWorkMode::Hint, false, true, true, true},
        {"training: tints", TWorkMode::Training, false, true, false, false},
        {"training with the delay waits with the arrows off", TWorkMode::Training, true, true, false, true},
        {"credit: tints", TWorkMode::Credit, false, true, false, false},
        {"control work: no tint", TWorkMode::ControlWork, false, false, false, false},
        {"monitoring: no tint", TWorkMode::Monitoring, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTestSettings s = settingsWith(2, c.mode);
        s.delay = c.delay;
        RunHarness h({anglesWithExtra(), singleChoiceTask("?", {"a", "b"})}, s);
        h.start();
        // Read before the answer is given: in the modes that do not wait, the current task
        // afterwards is the single choice one.
        const int rightRowOf2 = rowOf(h, 'B');
        // Concept 2 takes the extra counterpart.
        h.answerWith("ADC");
        const TTaskOutcome& o = h.program().outcome(1);
        // Each concept counts as one item. "ADC" differs from "ABC" at concept 2 alone, which
        // gives 3 items and 1 error.
        EXPECT_EQ(h.run().itemsCounted, 3);
        EXPECT_EQ(h.run().errorTotal, 1);
        EXPECT_EQ(o.errors, 1);
        // Credit books -1 here instead of 0; the other modes leave it at 0.
        EXPECT_EQ(o.guessableErrors, c.mode == TWorkMode::Credit ? -1 : 0) << "matching errors are not guessable";
        EXPECT_EQ(o.answerRecord, "ADC");
        FakeStage& st = h.stage();
        EXPECT_EQ(st.drew(1, Tint::CorrectSelected), c.tinted);
        EXPECT_EQ(st.drew(2, Tint::Wrong), c.tinted);
        EXPECT_EQ(st.drew(3, Tint::CorrectSelected), c.tinted);
        // In the modes without feedback not a single tint may be drawn, not even for the right
        // concepts.
        EXPECT_EQ(st.tintsDrawn.empty(), !c.tinted);
        const FakeMatchingView::Box box2 = st.matching.box(2);
        EXPECT_EQ(box2.look, c.corrected ? LetterBoxLook::Corrected : LetterBoxLook::Chosen);
        // The corrected box now holds the row of B instead of the row of D that was chosen. The
        // outcome above still records "ADC", so the correction does not touch the answer.
        if (c.corrected) {
            EXPECT_EQ(box2.row, rightRowOf2);
        }
        EXPECT_EQ(st.matching.box(1).look, LetterBoxLook::Chosen);
        EXPECT_EQ(h.run().wait, c.waits);
        // While the run waits, the position stays at 1 and the arrows are off, so OK is left as
        // the way on.
        if (c.waits) {
            EXPECT_EQ(st.okLook, OkLook::On);
            EXPECT_FALSE(st.matching.arrowsEnabled);
            EXPECT_EQ(h.run().position, 1);
            h.pressOk();
            EXPECT_EQ(h.run().position, 2) << "OK goes on";
        }
    }
}

// Errors are counted concept by concept against "ABC": "BCA" has no letter in place and gives 3,
// while "ACB" keeps A and gives 2.
struct RecordCase {
    const char* answer;
    int errors;
};

TEST(MatchingFormat, TheAnswerRecordHoldsTheCounterpartLettersInConceptOrder)
{
    const RecordCase cases[] = {{"BCA", 3}, {"ABC", 0}, {"ACB", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        RunHarness h({anglesWithExtra()}, settingsWith(1, TWorkMode::Training));
        h.start();
        Text marks;
        // The marks hold rows, not letters, so they are built from the mixed order before the
        // answer is sent. A counterpart standing in row 2 gives the character 15.
        for (char letter : std::string(c.answer)) marks.push_back(static_cast<char>(13 + rowOf(h, letter)));
        h.answerWith(c.answer);
        const TTaskOutcome& o = h.program().outcome(1);
        EXPECT_EQ(o.answerRecord, c.answer);
        EXPECT_EQ(o.errors, c.errors);
        EXPECT_EQ(o.selectionMarks, marks) << "13 + the row chosen, per concept";
    }
}

TEST(MatchingFormat, SkippingBooksEveryConceptWrong)
{
    // Four concepts without an extra counterpart, so both the items and the errors of a skip come
    // to 4.
    const MatchingPairs four = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
    RunHarness h({matchingTask("?", four)}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.act({ActKind::Skip, 0, 0, {}});
    const TTaskOutcome& o = h.program().outcome(1);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(h.run().itemsCounted, 4);
    EXPECT_EQ(h.run().errorTotal, 4);
    EXPECT_EQ(o.errors, 4);
    EXPECT_EQ(o.guessableErrors, 0);
    // The character 0x0d is 13, which is 13 + row 0: one mark of "no row chosen" for each concept.
    EXPECT_EQ(o.selectionMarks, Text(4, '\x0d'));
    EXPECT_TRUE(o.answerRecord.empty());
    EXPECT_TRUE(h.stage().tintsDrawn.empty());

    // The second run chooses one letter first. The skip is then ignored as a whole: the task stays
    // open and nothing is counted.
    RunHarness chosen({matchingTask("?", four)}, settingsWith(1, TWorkMode::Training));
    chosen.start();
    choose(chosen, 1, 'A');
    EXPECT_EQ(chosen.stage().skipLook, SkipLook::Inactive) << "a chosen letter disables skipping";
    chosen.act({ActKind::Skip, 0, 0, {}});
    EXPECT_FALSE(chosen.program().outcome(1).done);
    EXPECT_EQ(chosen.run().itemsCounted, 0);
}

TEST(MatchingFormat, TheFreeHintShowsEveryCorrectLetter)
{
    RunHarness h({anglesWithExtra(), singleChoiceTask("?", {"a", "b"})}, settingsWith(2, TWorkMode::Hint));
    h.start();
    // Slot 0 is a filler so that the index is the concept number. The rows are noted before the
    // hint, since the hinted task moves on later.
    const int rows[] = {0, rowOf(h, 'A'), rowOf(h, 'B'), rowOf(h, 'C')};
    // A wrong letter is already in box 1, so the check below also shows that the hint replaces
    // what was chosen.
    choose(h, 1, 'D');
    h.act({ActKind::ModeIcon, 0, 0, {}});
    const FakeMatchingView& view = h.stage().matching;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(view.box(k).row, rows[k]);
        EXPECT_EQ(view.box(k).look, LetterBoxLook::Corrected);
        EXPECT_TRUE(h.stage().drew(k, Tint::Hint));
    }
    EXPECT_FALSE(view.arrowsEnabled);
    EXPECT_EQ(h.run().freeHintsUsed, 1);
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_EQ(h.run().itemsCounted, 0) << "a hint books nothing";
    EXPECT_EQ(h.program().task(2).format, TTaskFormat::Matching);

    // The task comes back after the other one, empty, and is answered as usual.
    h.pressOk();
    // Answers the single choice task that was moved forward, which brings the matching task back
    // at position 2. That one item and the three concepts make the 4 items counted at the end.
    h.answer("A");
    ASSERT_EQ(h.run().position, 2);
    EXPECT_EQ(h.stage().matching.openings, 2);
    EXPECT_EQ(boxLetters(h, 3), "---");
    h.answerWith("ABC");
    EXPECT_EQ(h.run().itemsCounted, 4);
    EXPECT_EQ(h.run().errorTotal, 0);
}

TEST(MatchingFormat, NoFreeHintOnceEveryBoxIsFilled)
{
    RunHarness h({anglesWithExtra()}, settingsWith(1, TWorkMode::Hint));
    h.start();
    // Fills the boxes without pressing OK. All three letters are wrong, so a hint that did act
    // would change box 1 from Chosen to Corrected.
    h.give("CAB");
    h.act({ActKind::ModeIcon, 0, 0, {}});
    EXPECT_EQ(h.run().freeHintsUsed, 0);
    EXPECT_EQ(h.stage().matching.box(1).look, LetterBoxLook::Chosen);
}

TEST(MatchingFormat, ActsForAnswerTakeOnlyShownCounterparts)
{
    RunHarness h({anglesWithoutExtra()}, settingsWith(1, TWorkMode::Training));
    h.start();
    FormatContext c = h.engine().context();
    const TaskFormat& format = h.engine().currentFormat();
    // The string is read by concept: the first letter belongs to concept 1. It yields either an
    // act for each concept or an empty list, never a part of the answer.
    EXPECT_EQ(format.actsForAnswer(c, "CAB").size(), 3u);
    EXPECT_TRUE(format.actsForAnswer(c, "ABD").empty()) << "no fourth counterpart is shown";
    EXPECT_TRUE(format.actsForAnswer(c, "AB").empty()) << "one letter per concept";
    const std::vector<PupilAct> acts = format.actsForAnswer(c, "CAB");
    EXPECT_EQ(acts[0].kind, ActKind::LetterChosen);
    // The index carries the concept and the value the row, in the same way as choose sends them.
    EXPECT_EQ(acts[0].index, 1);
    EXPECT_EQ(acts[0].value, rowOf(h, 'C'));
}

TEST(MatchingFormat, TheReviewFormShowsTheRecordedLettersReadOnly)
{
    RunHarness h({anglesWithExtra()}, settingsWith(1, TWorkMode::Training));
    h.start();
    // Looked up while the run is still on the task; the rows are compared with the boxes once the
    // record is shown.
    const int rowD = rowOf(h, 'D'), rowA = rowOf(h, 'A'), rowC = rowOf(h, 'C');
    h.answerWith("DAC");
    // Puts the run into review by hand: back to the answered task, with reviewing set before the
    // context is taken and the task presented.
    h.run().position = 1;
    h.run().reviewing = true;
    FormatContext c = h.engine().context();
    h.engine().currentFormat().presentForReview(c);
    const FakeMatchingView& view = h.stage().matching;
    EXPECT_EQ(view.opening, CounterpartsOpening::Review);
    EXPECT_EQ(view.rows.size(), 4u);
    EXPECT_FALSE(view.arrowsEnabled);
    const int rows[] = {0, rowD, rowA, rowC};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(view.box(k).row, rows[k]);
        EXPECT_EQ(view.box(k).look, LetterBoxLook::Chosen);
        EXPECT_TRUE(view.given[static_cast<std::size_t>(rows[k])]);
    }
    EXPECT_EQ(h.stage().caption, cpText("Відповідність"));
    // In review the letter boxes take no choice.
    h.act({ActKind::LetterChosen, 1, rowA, {}});
    // Taking the choice would have moved box 1 from the row of D to the row of A.
    EXPECT_EQ(view.box(1).row, rowD);
}

} // namespace
