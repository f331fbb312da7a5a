/*
 * Reads and writes the block of a completion task. The reader brings each blank's correct choice
 * to row 1, notes its text, and may then mix the rows together with their letters. The writer
 * starts from rows with the correct choice first and hides it at a random line, so it must get a
 * task whose rows were not mixed.
 */
#include "formats/completion/completion_file.h"
#include "content/test_file_codec.h"

#include <algorithm>

namespace {

constexpr int kMaxBlanks = 12;
constexpr int kMaxChoices = 13;
// The file holds up to 12 blanks of 13 choices, the screen ten boxes of 12:
// a blank or a choice that could never be offered would cost the pupil
// points for nothing, so such a task makes the test unusable.
constexpr int kShownBlanks = 10;
constexpr int kShownChoices = 12;
constexpr unsigned char kBlankMark = 0x8B; // '‹' in a passage

} // namespace

void readCompletionBlock(TestFileLines& in, TTestTask& t, const BlockPlace&, Random& random, bool shuffle)
{
    const int n = in.takeNumber("the number of a completion task", 0, 1000);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    t.variants[1] = in.take("the passage");
    // The file holds the number plus one, so 2 to 13 is accepted and gives 1 to 12 blanks.
    t.blankCount = in.takeNumber("the number of blanks + 1", 2, kMaxBlanks + 1) - 1;
    if (t.blankCount > kShownBlanks)
        throw Incompatible{in.number(), "a completion task has " + std::to_string(t.blankCount) +
                                            " blanks; the screen offers at most ten fill-in boxes"};
    // The mark is cast to char because the passage holds chars: where char is signed, 0x8B is
    // negative there and would not equal the unsigned value. Fewer marks than blanks is refused
    // here, while extra marks pass.
    const auto marks = std::count(t.variants[1].begin(), t.variants[1].end(), static_cast<char>(kBlankMark));
    if (marks < t.blankCount)
        throw Incompatible{in.number(), "the passage marks " + std::to_string(marks) + " blanks for " +
                                            std::to_string(t.blankCount) + " fill-in boxes"};
    t.choiceCount = in.takeNumber("the number of choices + 1", 2, kMaxChoices + 1) - 1;
    if (t.choiceCount > kShownChoices)
        throw Incompatible{in.number(), "a completion task offers " + std::to_string(t.choiceCount) +
                                            " choices per blank; a fill-in box lists at most twelve"};
    const int choices = t.choiceCount;
    // Every row gets its letter before any mixing, so the swaps below have letters to carry along.
    for (int b = 1; b <= kAnswersPerLine; ++b)
        for (int r = 1; r <= kSlots; ++r) t.choiceLetters[r][b] = slotLetter(r);
    for (int b = 1; b <= t.blankCount; ++b) {
        const Text cl = in.take("the correct choice");
        // The position is one raw byte, not decimal text, and must lie in 1 to the number of
        // choices because it indexes the rows below.
        const int c = rawByte(cl, 1, in.number(), "the correct choice", 1, choices);
        for (int r = 1; r <= choices; ++r) {
            Text choice = in.take("a choice");
            // The file writes spaces inside a choice as underscores.
            for (char& ch : choice)
                if (ch == '_') ch = ' ';
            t.answerTable[r][b] = choice;
        }
        // With the position 3, rows 1 and 3 trade places and the correct choice lands in row 1.
        // Its text must be kept before the mixing below, which can move it to another row.
        std::swap(t.answerTable[1][b], t.answerTable[c][b]);
        t.correct[b] = t.answerTable[1][b];
        ++t.items;
        if (!shuffle) continue;
        // Text and letter move as a pair, so the letter first given to row 1 stays with the
        // correct choice wherever it ends up, and a recorded answer means the same in any order.
        for (int r = 1; r <= choices; ++r) {
            const int s = random(choices) + 1;
            std::swap(t.answerTable[r][b], t.answerTable[s][b]);
            std::swap(t.choiceLetters[r][b], t.choiceLetters[s][b]);
        }
    }
}

void writeCompletionBlock(TestFileOut& out, const TTestTask& t, Random& random)
{
    const int blanks = t.blankCount, choices = t.choiceCount;
    if (blanks < 1 || blanks > kMaxBlanks) throw Unwritable{"a completion task needs 1 to 12 blanks"};
    if (choices < 1 || choices > kMaxChoices) throw Unwritable{"a blank needs 1 to 13 choices"};
    out.number(t.countLine);
    out.text(t.text, "the task text");
    out.text(t.variants[1], "the passage");
    out.number(blanks + 1);
    out.number(choices + 1);
    for (int b = 1; b <= blanks; ++b) {
        // The correct choice goes to a random line whose number is a safe raw
        // byte, and trades places with line 1 as the loader will undo.
        int c = 1;
        // The draw repeats until the number is line-safe, so at least one number from 1 to the
        // number of choices must be so for the loop to end.
        do c = 1 + random(choices); while (!testcodec::isLineSafeByte(static_cast<unsigned char>(c)));
        std::vector<Text> lines;
        for (int r = 1; r <= choices; ++r) lines.push_back(t.answerTable[r][b]);
        // For the choices R, X, Y with R correct and the position 3, the lines go out as Y, X, R;
        // the loader's swap of 1 and 3 restores R, X, Y.
        std::swap(lines[0], lines[static_cast<std::size_t>(c - 1)]);
        out.raw(Text(1, static_cast<char>(c)));
        // Each choice is a copy, so putting in the underscores leaves the task's own texts as they
        // were.
        for (Text choice : lines) {
            for (char& ch : choice)
                if (ch == ' ') ch = '_';
            out.text(choice, "a choice");
        }
    }
}
