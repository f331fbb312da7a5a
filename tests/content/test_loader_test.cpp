/*
 * Checks that the lines of a test file become a filled TTest, one task format after another, and
 * that a damaged file is refused as a whole. Cases list the lines, rawFile turns them into bytes,
 * and loadTestBytes reads them with a Random that drives the shuffling; cases about a picture or a
 * shown message write test.txt to a folder and use loadTest. Tasks, variants and letters are
 * indexed from 1. To check stored places a case turns shuffling off; to check the shuffle it loads
 * under many seeds and tests a rule that holds for every order.
 */
#include "content/test_file_codec.h"
#include "core/cp1251.h"
#include "formats/test_file.h"
#include "support/raw_test_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using F = TTaskFormat;

// The tasks loaded; -1 when the file is no usable test.
int load(const std::vector<Text>& lines, TTest& test, std::uint64_t seed = 1, bool shuffle = true)
{
    Random random(seed);
    const LoadResult r = loadTestBytes(rawFile(lines), test, random, LoadOptions{shuffle});
    // Zero is a valid result, a title without tasks, so a refusal needs a value of its own.
    return r.loaded() ? r.tasks : -1;
}

TEST(CheckTag, DigitsOfTheLengthPlus1913PassThroughTheSubstitution)
{
    // The tag is the text length plus 1913 with each digit replaced by a byte. Length 10 gives
    // 1923, and 1, 9, 2, 3 become 3, 4, 9, 1. A format line puts the byte of the format, 4 for
    // Matching, before the tag.
    EXPECT_EQ(testcodec::checkTag(10), textOfBytes({3, 4, 9, 1}));
    EXPECT_EQ(testcodec::formatLine(F::Matching, 10), textOfBytes({4, 3, 4, 9, 1}));
    EXPECT_EQ(testcodec::checkTag(0), textOfBytes({3, 4, 3, 1}));
}

TEST(Loader, ATitleWithoutTasksLoadsAsZeroTasks)
{
    TTest test;
    EXPECT_EQ(load({"Назва"}, test), 0);
    EXPECT_EQ(test.taskCount, 0);
    EXPECT_EQ(test.title, "Назва");
}

TEST(Loader, ReadsSixtyTasksAndNeverLooksAtTheSixtyFirst)
{
    std::vector<Text> lines = {"T"};
    for (int t = 1; t <= 60; ++t) append(lines, singleChoiceLines("q" + std::to_string(t), 2, 1));
    // This stands where the format line of task 61 would be. A digit there is refused when it is
    // read, so sixty loaded tasks prove that reading stops in time.
    lines.push_back("8 is a digit and would make the file incompatible");
    TTest test;
    EXPECT_EQ(load(lines, test), 60);
    EXPECT_EQ(test.taskCount, 60);
    EXPECT_EQ(test.tasks[60].text, "q60");
}

TEST(Loader, SingleChoiceCorrectVariantComesFirstAsLetterA)
{
    TTest test;
    // After the format line come the variant count, the text, the number of the correct variant as
    // a byte, and the variants. Byte 3 selects "c", which takes place 1 when shuffling is off.
    ASSERT_EQ(load({"T", tagLine(F::SingleChoice, "q"), "4", "q", bytesLine({3}), "a", "b", "c", "d"}, test, 1, false), 1);
    const TTestTask& t = test.tasks[1];
    EXPECT_EQ(t.variants[1], "c");
    EXPECT_EQ(t.correct[1], "c");
    EXPECT_EQ(t.letters[1], 'A');
    EXPECT_EQ(t.items, 1);
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        ASSERT_EQ(load({"T", tagLine(F::SingleChoice, "q"), "4", "q", bytesLine({3}), "a", "b", "c", "d"}, test, seed), 1);
        const TTestTask& s = test.tasks[1];
        int withA = 0;
        for (int k = 1; k <= 4; ++k) {
            // In any order the letter A, the filled correct entry and the variant "c" must share
            // one index.
            EXPECT_EQ(s.letters[k] == 'A', !s.correct[k].empty());
            if (s.letters[k] == 'A') { EXPECT_EQ(s.variants[k], "c"); ++withA; }
        }
        EXPECT_EQ(withA, 1);
    }
}

TEST(Loader, MultipleChoicePlacesVariantsByTheArrangementLine)
{
    for (F format : {F::MultipleChoice, F::MultipleChoiceN}) {
        TTest test;
        // The first arrangement byte is the number of correct variants, the others give each
        // variant its place. So "one" goes to place 3, "two" to 1 and "three" to 2, and places 1
        // and 2 are correct.
        ASSERT_EQ(load({"T", tagLine(format, "q"), "3", "q", bytesLine({2, 3, 1, 2}), "one", "two", "three"}, test, 1, false), 1);
        const TTestTask& t = test.tasks[1];
        EXPECT_EQ(t.correctCount, 2);
        EXPECT_EQ(t.items, 2);
        EXPECT_EQ(t.variants[1], "two");
        EXPECT_EQ(t.variants[2], "three");
        EXPECT_EQ(t.variants[3], "one");
        EXPECT_EQ(t.correct[1], "two");
        EXPECT_EQ(t.correct[2], "three");
        EXPECT_TRUE(t.correct[3].empty());
        EXPECT_EQ(t.letters[1], 'A');
        EXPECT_EQ(t.letters[2], 'B');
    }
}

TEST(Loader, ASequenceNeverStartsWithAnItemInItsPlace)
{
    // The leading 9 is kept as correctCount although there are three items. The bytes 3, 1, 2 put
    // "c" third, "a" first and "b" second, so the right order is a, b, c.
    const std::vector<Text> lines = {"T", tagLine(F::Sequence, "q"), "3", "q", bytesLine({9, 3, 1, 2}), "c", "a", "b"};
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        TTest test;
        ASSERT_EQ(load(lines, test, seed), 1);
        const TTestTask& t = test.tasks[1];
        EXPECT_EQ(t.correctCount, 9);
        EXPECT_EQ(t.correct[1], "a");
        EXPECT_EQ(t.correct[3], "c");
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NE(t.variants[k], t.correct[k]);
            EXPECT_EQ(t.variants[k], t.correct[t.letters[k] - 'A' + 1]); // the letter travels with its item
        }
    }
}

TEST(Loader, DirectEntryAnswersLoseTheKeyAndTurnUnderscoresIntoSpaces)
{
    // The key skips 10 and 13, the line end bytes. Its eight bytes cover the seven characters of
    // the answer; a key shorter than its answer is refused.
    const Text key = textOfBytes({5, 6, 7, 8, 9, 11, 12, 14});
    Text scrambled;
    const Text plain = cpText("два_три");
    // Loading subtracts what is added here: the underscore, 95, meets key byte 8, is stored as
    // 103, comes back as 95 and then turns into a space.
    for (std::size_t i = 0; i < plain.size(); ++i)
        scrambled.push_back(static_cast<char>(static_cast<unsigned char>(plain[i]) + static_cast<unsigned char>(key[i])));
    TTest test;
    ASSERT_EQ(load({"T", tagLine(F::DirectEntry, "q"), "1", "q", "prompt", "1", key, scrambled}, test), 1);
    EXPECT_EQ(test.tasks[1].answerTable[1][1], cpText("два три"));
    EXPECT_EQ(test.tasks[1].entryAnswerCount[1], 1);
    EXPECT_EQ(test.tasks[1].items, 1);
}

TEST(Loader, MatchingWithoutExtraCounterpart)
{
    TTest test;
    // Bytes 3, 1, 2 send "--" to place 3, "X" to 1 and "Y" to 2. The "--" means no spare
    // counterpart but still takes a place and the letter C, so count is 3 while items is 2.
    ASSERT_EQ(load({"T", tagLine(F::Matching, "q"), "2", "q", "x", "y", bytesLine({3, 1, 2}), "--", "X", "Y"}, test), 1);
    const TTestTask& t = test.tasks[1];
    EXPECT_TRUE(t.noExtraCounterpart);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.items, 2);
    EXPECT_EQ(t.counterparts[1], "X");
    EXPECT_EQ(t.counterparts[2], "Y");
    EXPECT_EQ(t.counterparts[3], "--");
    EXPECT_EQ(t.letters[2], 'b');
    EXPECT_EQ(t.counterpartLetters[3], 'C');
}

TEST(Loader, AMatchingTaskOfMoreConceptsThanTheScreenShowsIsIncompatible)
{
    // Seven concepts load; an eighth could never be offered, so the file is refused.
    auto matching = [](int n) {
        std::vector<Text> lines = {"T", tagLine(F::Matching, "q"), std::to_string(n), "q"};
        Text arrangement;
        for (int k = 1; k <= n; ++k) lines.push_back("x" + std::to_string(k));
        // Each counterpart keeps its own place. The largest byte is 9 for the eight concepts tried
        // below; nine concepts would need byte 10, a line feed, inside the line.
        for (int k = 1; k <= n + 1; ++k) arrangement.push_back(static_cast<char>(k));
        lines.push_back(arrangement);
        for (int k = 1; k <= n + 1; ++k) lines.push_back("X" + std::to_string(k));
        return lines;
    };
    TTest test;
    EXPECT_EQ(load(matching(7), test), 1);
    Random random(1);
    const LoadResult report = loadTestBytes(rawFile(matching(8)), test, random);
    EXPECT_FALSE(report.loaded());
    EXPECT_EQ(report.failure, LoadFailure::Incompatible);
    EXPECT_EQ(report.line, 3) << "the count line of the task";
    EXPECT_NE(report.reason.find("at most 7"), std::string::npos) << report.reason;
    EXPECT_EQ(test.taskCount, 0);
}

// Builds a grid line: 90 cells, 90 level digits and a "+", 181 characters in all, then three
// characters for each gap. Gap k sets cell k to byte 20 and adds a group that starts with the cell
// number plus 40, so grid(2) has 187 characters and groups starting with bytes 41 and 42.
Text grid(int gaps)
{
    Text g(90, '.');
    g += Text(90, '0');
    g += "+";
    for (int k = 1; k <= gaps; ++k) {
        g[static_cast<std::size_t>(k - 1)] = 20;
        g += textOfBytes({k + 40});
        g += "a0";
    }
    return g;
}

TEST_F(TempFolder, RestorationCountsKeysAndGapsAndFindsItsPicture)
{
    write("P2-1.bmp", "BM");
    // Four of the 18 places hold a key; underscores are empty places. The loaded count adds these
    // keys to the count line, 0 + 4 = 4 for the first task and 3 + 4 = 7 for the second, while
    // items counts the gaps.
    const Text keys = "ab_cd_____________";
    std::vector<Text> lines = {"T", tagLine(F::Restoration, "q"), "0", "q", grid(0), keys};
    append(lines, {tagLine(F::Restoration, "r"), "3", "r", grid(2), keys});
    append(lines, {tagLine(F::Restoration, "s"), "1", "s", grid(1), Text(18, '_')});
    write("test.txt", rawFile(lines));
    TTest test;
    Random random(1);
    ASSERT_EQ(loadTest(dir, test, random, nullptr).tasks, 3);
    EXPECT_EQ(test.tasks[1].items, 0);
    EXPECT_EQ(test.tasks[1].count, 4);
    EXPECT_TRUE(test.tasks[1].variants[1].empty());
    EXPECT_EQ(test.tasks[2].items, 2);
    EXPECT_EQ(test.tasks[2].count, 7);
    EXPECT_EQ(test.tasks[2].variants[1], "P2-1.bmp");
    EXPECT_EQ(test.tasks[3].count, 2); // a count of 1 becomes 2
    EXPECT_EQ(test.tasks[3].counterparts[1], Text(18, '_'));
}

TEST(Loader, CompletionKeepsLetterAOnTheCorrectChoice)
{
    // The 3 and 4 are stored one higher than the two blanks and three choices they stand for. Each
    // blank then gives the byte of its correct choice and the choices: 2 picks "right_one", 3
    // picks "r". Without the space after the first \x8B, the b would be read as another hex digit.
    const std::vector<Text> lines = {"T", tagLine(F::Completion, "h"), "5", "h", "a \x8B b \x8B", "3", "4",
                                     bytesLine({2}), "x_1", "right_one", "z", bytesLine({3}), "p", "q", "r"};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        TTest test;
        ASSERT_EQ(load(lines, test, seed), 1);
        const TTestTask& t = test.tasks[1];
        EXPECT_EQ(t.blankCount, 2);
        EXPECT_EQ(t.choiceCount, 3);
        EXPECT_EQ(t.items, 2);
        EXPECT_EQ(t.count, 5);
        EXPECT_EQ(t.correct[1], "right one");
        EXPECT_EQ(t.correct[2], "r");
        for (int b = 1; b <= 2; ++b)
            for (int r = 1; r <= 3; ++r)
                EXPECT_EQ(t.choiceLetters[r][b] == 'A', t.answerTable[r][b] == t.correct[b]);
    }
}

TEST(Loader, TwoLoadsOfTheSameFileDiffer)
{
    std::vector<Text> lines = {"T"};
    for (int t = 1; t <= 5; ++t) append(lines, singleChoiceLines("q" + std::to_string(t), 7, 1));
    const Text bytes = rawFile(lines);
    // Both loads share one generator, which has moved on by the second. Two generators of equal
    // seed would give the same order twice.
    Random random(7);
    TTest first, second;
    ASSERT_EQ(loadTestBytes(bytes, first, random).tasks, 5);
    ASSERT_EQ(loadTestBytes(bytes, second, random).tasks, 5);
    bool differ = false;
    for (int t = 1; t <= 5; ++t) differ = differ || first.tasks[t].variants != second.tasks[t].variants;
    EXPECT_TRUE(differ);
}

TEST_F(TempFolder, MissingFileSaysNoData)
{
    TTest test;
    Random random(1);
    RecordedMessages messages;
    EXPECT_FALSE(loadTest(dir, test, random, &messages).loaded());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], cpText("Нема даних"));
}

TEST_F(TempFolder, ATagMismatchIsReadToTheEndAndThenIncompatible)
{
    std::vector<Text> lines = {"T"};
    append(lines, singleChoiceLines("q1", 2, 1));
    // The tag now belongs to a text of 21 characters, 1934, while "q1" has 2 and needs 1915. The
    // other lines stay well formed, so the tag alone causes the refusal.
    lines[1] = tagLine(F::SingleChoice, "a longer text than q1");
    append(lines, singleChoiceLines("q2", 2, 1));
    write("test.txt", rawFile(lines));
    TTest test;
    Random random(1);
    RecordedMessages messages;
    const LoadResult report = loadTest(dir, test, random, &messages);
    EXPECT_FALSE(report.loaded());
    EXPECT_EQ(messages.messages, std::vector<Text>{cpText("Несумісний тест")});
    EXPECT_EQ(report.failure, LoadFailure::Incompatible);
    EXPECT_EQ(test.taskCount, 0);
}

struct Malformed {
    const char* what;
    std::vector<Text> lines;
};

// The task helper supplies a title and a correct format line for "q", so the refusal must come
// from the lines passed to it. The first three entries damage the format line and therefore write
// it themselves.
std::vector<Malformed> malformedFiles()
{
    const Text q = "q";
    auto task = [&](F f, std::vector<Text> rest) {
        std::vector<Text> lines = {"T", tagLine(f, q)};
        append(lines, rest);
        return lines;
    };
    // Blanks and choices are stored one higher, so "14" means thirteen blanks and "15" fourteen
    // choices. Equal sequence items can leave no start order: in a, a, b the first two places both
    // need something other than "a", and there is one "b". A gap byte of 131 means cell 91 of a
    // grid of 90.
    return {
        {"a format line written as a digit", {"T", "1", "2", "q", bytesLine({1}), "a", "b"}},
        {"an empty format line", {"T", "", "2", "q", bytesLine({1}), "a", "b"}},
        {"format code 8", {"T", bytesLine({8, 3, 4, 3, 5}), "1", "q", bytesLine({1}), "a"}},
        {"a count that is not a number", task(F::SingleChoice, {"two", q, bytesLine({1}), "a", "b"})},
        {"eight variants", task(F::SingleChoice, {"8", q, bytesLine({1}), "a", "b", "c", "d", "e", "f", "g", "h"})},
        {"zero variants", task(F::SingleChoice, {"0", q, bytesLine({1})})},
        {"a correct variant above n", task(F::SingleChoice, {"2", q, bytesLine({3}), "a", "b"})},
        {"an empty correct-variant line", task(F::SingleChoice, {"2", q, "", "a", "b"})},
        {"the file ends inside a task", task(F::SingleChoice, {"3", q, bytesLine({1}), "a"})},
        {"NC above n", task(F::MultipleChoice, {"2", q, bytesLine({3, 1, 2}), "a", "b"})},
        {"a repeated arrangement position", task(F::MultipleChoice, {"3", q, bytesLine({1, 1, 1, 2}), "a", "b", "c"})},
        {"a short arrangement line", task(F::MultipleChoice, {"3", q, bytesLine({1, 1}), "a", "b", "c"})},
        {"a position outside 1..n", task(F::MultipleChoiceN, {"2", q, bytesLine({1, 1, 3}), "a", "b"})},
        {"four entry lines", task(F::DirectEntry, {"4", q, "p", "0", "p", "0", "p", "0", "p", "0"})},
        {"thirteen accepted answers", task(F::DirectEntry, {"1", q, "p", "13"})},
        {"a key shorter than its answer", task(F::DirectEntry, {"1", q, "p", "1", "k", "long"})},
        {"a sequence of one item", task(F::Sequence, {"1", q, bytesLine({1, 1}), "a"})},
        {"a sequence with two equal items", task(F::Sequence, {"3", q, bytesLine({1, 1, 2, 3}), "a", "a", "b"})},
        {"a matching position outside 1..n+1", task(F::Matching, {"1", q, "x", bytesLine({1, 3}), "A", "B"})},
        {"a grid line of 180 characters", task(F::Restoration, {"0", q, grid(0).substr(0, 180), Text(18, '_')})},
        {"a grid level that is not 0..2", task(F::Restoration, {"0", q, Text(90, '.') + Text(89, '0') + "7+", Text(18, '_')})},
        {"an incomplete gap group", task(F::Restoration, {"0", q, grid(1) + "x", Text(18, '_')})},
        {"a gap outside the grid", task(F::Restoration, {"0", q, grid(0) + textOfBytes({131}) + "a0", Text(18, '_')})},
        {"a keyboard line of 17 characters", task(F::Restoration, {"0", q, grid(0), Text(17, '_')})},
        {"thirteen blanks", task(F::Completion, {"0", q, "p", "14", "3"})},
        {"fourteen choices", task(F::Completion, {"0", q, "p", "2", "15"})},
        {"a correct choice above the choices", task(F::Completion, {"0", q, "p", "2", "3", bytesLine({3}), "a", "b"})},
    };
}

TEST(Loader, MalformedFilesAreIncompatible)
{
    for (const auto& m : malformedFiles()) {
        SCOPED_TRACE(m.what);
        TTest test;
        Random random(1);
        const LoadResult report = loadTestBytes(rawFile(m.lines), test, random);
        EXPECT_FALSE(report.loaded());
        EXPECT_EQ(report.failure, LoadFailure::Incompatible);
        EXPECT_FALSE(report.reason.empty());
        EXPECT_EQ(test.taskCount, 0);
    }
}

TEST(Loader, TrailingEmptyLinesEndTheFile)
{
    std::vector<Text> lines = {"T"};
    append(lines, singleChoiceLines("q", 2, 2));
    // An empty line in place of a format line is refused when task lines follow it, as in the
    // malformed files. With only empty lines after it, it ends the file.
    lines.push_back("");
    lines.push_back("");
    TTest test;
    EXPECT_EQ(load(lines, test), 1);
}

} // namespace
