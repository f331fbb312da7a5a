/*
 * Turns tasks in canonical slot order into the bytes of a test file that the loader can read back.
 * writeTestFile sends the title and then, for each task, a format line and the layout written by
 * the function for that format, all into one Out buffer. Slots count from 1, and where a format
 * has an arrangement line, the same permutation orders the lines and is stored as raw bytes so
 * that the loader can undo it. Unusable input throws Unwritable, which writeTestFile catches, so
 * the caller's bytes are assigned only after the whole file has succeeded.
 */
#include "content/test_file_writer.h"
#include "content/test_file_codec.h"

#include <numeric>

namespace {

struct Unwritable {
    std::string reason;
};

// A random permutation of 1..n (perm[i] = canonical slot written on file line i)
// whose raw position bytes never end a line.
std::vector<int> filePermutation(int n, Random& random)
{
    std::vector<int> perm(n + 1);
    std::iota(perm.begin(), perm.end(), 0);
    // Each place i from the end down trades with one in 1..i, given that random(i) yields 0..i-1;
    // place 0 stays out so indexes match the slots.
    for (int i = n; i > 1; --i) std::swap(perm[i], perm[1 + random(i)]);
    return perm;
}

// A line end inside a field would split it in two and shift every later line the loader takes, so
// free text must pass here before it is added.
void checkLine(const Text& line, const char* what)
{
    for (char c : line)
        if (!testcodec::isLineSafeByte(static_cast<unsigned char>(c)))
            throw Unwritable{std::string(what) + " holds a line end or an end-of-file byte"};
}

class Out {
public:
    void text(const Text& line, const char* what)
    {
        checkLine(line, what);
        raw(line);
    }
    void raw(const Text& line)
    {
        bytes_ += line;
        bytes_ += "\r\n";
    }
    void number(int n) { raw(std::to_string(n)); }
    const Text& bytes() const { return bytes_; }

private:
    Text bytes_;
};

// One byte per file line, holding the slot that line belongs to: perm 3, 1, 2 gives bytes 3, 1, 2,
// and the loader returns the first line to slot 3.
Text rawPositions(const std::vector<int>& perm, int n)
{
    Text line;
    for (int i = 1; i <= n; ++i) {
        if (!testcodec::isLineSafeByte(static_cast<unsigned char>(perm[i])))
            throw Unwritable{"too many entries for raw positions"};
        line.push_back(static_cast<char>(perm[i]));
    }
    return line;
}

void writeChoice(Out& out, const TTestTask& t, Random& random)
{
    const int n = t.count;
    if (n < 1 || n > 7) throw Unwritable{"a choice task needs 1 to 7 variants"};
    out.number(n);
    out.text(t.text, "the task text");
    auto perm = filePermutation(n, random);
    if (t.format == TTaskFormat::SingleChoice) {
        // The loader swaps the correct line c with line 1; writing the two the
        // other way round gives back the variants in the order written here.
        const int c = 1 + random(n);
        for (int i = 1; i <= n; ++i) perm[i] = i;
        std::swap(perm[1], perm[c]);
        out.raw(Text(1, static_cast<char>(c)));
    } else {
        if (t.correctCount < 1 || t.correctCount > n) throw Unwritable{"the number of correct variants is out of range"};
        // Byte 1 is the number of correct variants, bytes 2..n+1 are the slots. The loader takes
        // slots 1..correctCount as the correct ones, so they must already stand first in
        // t.variants.
        out.raw(Text(1, static_cast<char>(t.correctCount)) + rawPositions(perm, n));
    }
    for (int i = 1; i <= n; ++i) out.text(t.variants[perm[i]], "a variant");
}

void writeDirectEntry(Out& out, const TTestTask& t, Random& random)
{
    if (t.count < 1 || t.count > 3) throw Unwritable{"direct entry needs 1 to 3 entry lines"};
    out.number(t.count);
    out.text(t.text, "the task text");
    for (int k = 1; k <= t.count; ++k) {
        out.text(t.variants[k], "a prompt");
        const int m = t.entryAnswerCount[k];
        if (m < 0 || m > kAnswersPerLine) throw Unwritable{"an entry line has more than 12 answers"};
        out.number(m);
        for (int l = 1; l <= m; ++l) {
            checkLine(t.answerTable[k][l], "an accepted answer");
            Text key, scrambled;
            testcodec::scramble(t.answerTable[k][l], random, &key, &scrambled);
            out.raw(key);
            out.raw(scrambled);
        }
    }
}

void writeSequence(Out& out, const TTestTask& t, Random& random)
{
    const int n = t.count;
    if (n < 2 || n > 7) throw Unwritable{"a sequence needs 2 to 7 items"};
    out.number(n);
    out.text(t.text, "the task text");
    const auto perm = filePermutation(n, random);
    // The loader only keeps this byte and places no item by it, so a value that cannot stand in a
    // line, or is not positive, gives way to n instead of failing the task.
    const int first = testcodec::isLineSafeByte(static_cast<unsigned char>(t.correctCount)) && t.correctCount > 0
                          ? t.correctCount : n;
    out.raw(Text(1, static_cast<char>(first)) + rawPositions(perm, n));
    for (int i = 1; i <= n; ++i) out.text(t.correct[perm[i]], "an item");
}

void writeMatching(Out& out, const TTestTask& t, Random& random)
{
    // The count includes the extra counterpart, as readMatching leaves it: 5 means 4 left items
    // and 5 counterparts.
    const int n = t.count - 1;
    if (n < 1 || n > 7) throw Unwritable{"a matching task needs 1 to 7 left items"};
    out.number(n);
    out.text(t.text, "the task text");
    for (int k = 1; k <= n; ++k) out.text(t.variants[k], "a left item");
    const auto perm = filePermutation(n + 1, random);
    out.raw(rawPositions(perm, n + 1));
    for (int i = 1; i <= n + 1; ++i) {
        // Slot n + 1 is the counterpart without a left item. Its line is written even when there
        // is none, since the loader takes n + 1 lines and knows the case by "--".
        const bool extra = perm[i] == n + 1;
        out.text(extra && t.noExtraCounterpart ? Text("--") : t.correct[perm[i]], "a counterpart");
    }
}

void writeRestoration(Out& out, const TTestTask& t)
{
    // countLine, not count: the loader derives count from this number plus the keys in use.
    out.number(t.countLine);
    out.text(t.text, "the task text");
    if (t.variants[2].size() < 181) throw Unwritable{"the grid line is shorter than 181 characters"};
    if (t.counterparts[1].size() < 18) throw Unwritable{"the keyboard line is shorter than 18 characters"};
    out.text(t.variants[2], "the grid line");
    out.text(t.counterparts[1], "the keyboard line");
}

void writeCompletion(Out& out, const TTestTask& t, Random& random)
{
    const int blanks = t.blankCount, choices = t.choiceCount;
    if (blanks < 1 || blanks > 12) throw Unwritable{"a completion task needs 1 to 12 blanks"};
    if (choices < 1 || choices > 13) throw Unwritable{"a blank needs 1 to 13 choices"};
    out.number(t.countLine);
    out.text(t.text, "the task text");
    out.text(t.variants[1], "the passage");
    // Both numbers are stored one higher, so 3 blanks are written as 4.
    out.number(blanks + 1);
    out.number(choices + 1);
    for (int b = 1; b <= blanks; ++b) {
        // The correct choice goes to a random line whose number is a safe raw
        // byte, and trades places with line 1 as the loader will undo.
        int c = 1;
        do c = 1 + random(choices); while (!testcodec::isLineSafeByte(static_cast<unsigned char>(c)));
        std::vector<Text> lines;
        for (int r = 1; r <= choices; ++r) lines.push_back(t.answerTable[r][b]);
        std::swap(lines[0], lines[static_cast<std::size_t>(c - 1)]);
        out.raw(Text(1, static_cast<char>(c)));
        for (Text choice : lines) {
            for (char& ch : choice)
                if (ch == ' ') ch = '_';
            out.text(choice, "a choice");
        }
    }
}

} // namespace

bool writeTestFile(const Text& title, const std::vector<TTestTask>& tasks, Random& random, Text* bytes,
                   WriteProblem* problem)
{
    Out out;
    int number = 0;
    try {
        out.text(title, "the title");
        if (tasks.size() > kMaxTasks) throw Unwritable{"a test holds at most 60 tasks"};
        for (const TTestTask& t : tasks) {
            // Counted before the task is written, so a failure names it from 1.
            ++number;
            // The loader rebuilds this line from the format and the text length and refuses the
            // file if it differs.
            out.raw(testcodec::formatLine(t.format, t.text.size()));
            switch (t.format) {
            case TTaskFormat::SingleChoice:
            case TTaskFormat::MultipleChoice:
            case TTaskFormat::MultipleChoiceN: writeChoice(out, t, random); break;
            case TTaskFormat::DirectEntry: writeDirectEntry(out, t, random); break;
            case TTaskFormat::Sequence: writeSequence(out, t, random); break;
            case TTaskFormat::Matching: writeMatching(out, t, random); break;
            case TTaskFormat::Restoration: writeRestoration(out, t); break;
            case TTaskFormat::Completion: writeCompletion(out, t, random); break;
            }
        }
    } catch (const Unwritable& e) {
        if (problem) *problem = WriteProblem{number, e.reason};
        return false;
    }
    *bytes = out.bytes();
    return true;
}
