/*
 * Parses the bytes of a test file into a TTest, checking each line before it is used as a count or
 * an index. Lines hands out one line at a time; load takes the title, then for each task a format
 * line, and readTask passes the rest to the reader for that format. A reader first restores the
 * canonical slot order, records the correct answers, and only then shuffles if asked. Broken
 * layouts throw Incompatible with a line number, and load turns that into a LoadResult and an
 * emptied test. loadTest adds the file access and the message to the user around the same path
 * that loadTestBytes uses.
 */
#include "content/test_loader.h"
#include "content/test_file_codec.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/line_reader.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

constexpr int kMaxArrangement = 7;
constexpr int kMaxEntryLines = 3;
constexpr int kMaxBlanks = 12;
constexpr int kMaxChoices = 13;
constexpr int kMaxMatching = 12;
constexpr int kMaxShownConcepts = 7;
// The file holds up to 12 blanks of 13 choices, the screen ten boxes of 12:
// a blank or a choice that could never be offered would cost the pupil
// points for nothing, so such a task makes the test unusable.
constexpr int kShownBlanks = 10;
constexpr int kShownChoices = 12;
constexpr unsigned char kBlankMark = 0x8B; // '‹' in a passage
constexpr std::size_t kGridLength = 181;
constexpr std::size_t kKeyboardLength = 18;
// Passes of the sequence shuffle before the loader settles for a rotation;
// with different items a pass succeeds about one time in three.
constexpr int kMaxSequencePasses = 10000;

struct Incompatible {
    int line;
    std::string reason;
};

unsigned char letter(int k) { return static_cast<unsigned char>('A' + k - 1); }

// Reads the lines of one test file and keeps the line number for reports.
class Lines {
public:
    // number() is the line taken last, so a reader that checks a line after taking others must
    // save its number first, as the arrangement readers do.
    explicit Lines(const Text& bytes) : reader_(bytes) {}
    bool atEnd() const { return reader_.atEnd(); }
    int number() const { return number_; }

    Text take(const char* what)
    {
        if (reader_.atEnd()) throw Incompatible{number_ + 1, std::string("the file ends before ") + what};
        ++number_;
        return reader_.line();
    }

    int takeNumber(const char* what, int lo, int hi)
    {
        const Text l = take(what);
        TextView v(l);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        // The whole trimmed line must be used up: " 12 " gives 12, while "12a", an empty line and
        // a number too big for int are all refused with this message.
        if (v.empty() || ec != std::errc{} || ptr != v.data() + v.size())
            throw Incompatible{number_, std::string(what) + " is not a whole number"};
        if (value < lo || value > hi)
            throw Incompatible{number_, std::string(what) + " must be " + std::to_string(lo) + ".." +
                                            std::to_string(hi) + ", not " + std::to_string(value)};
        return value;
    }

    // True when only empty lines are left: trailing blank lines end the file.
    bool restIsBlank() const { return reader_.onlyLineEndsLeft(); }

private:
    LineReader reader_;
    int number_ = 0;
};

// pos counts from 1, so a line of length pos still has the byte. The value is the byte itself, not
// a digit character: the character '3' reads as 51 and fails a range of 1..7.
unsigned char rawByte(const Text& line, std::size_t pos, int lineNo, const char* what, int lo, int hi)
{
    if (line.size() < pos) throw Incompatible{lineNo, std::string(what) + " is missing"};
    const int v = byteAt(line, pos);
    if (v < lo || v > hi)
        throw Incompatible{lineNo, std::string(what) + " must be " + std::to_string(lo) + ".." +
                                       std::to_string(hi) + ", not " + std::to_string(v)};
    return static_cast<unsigned char>(v);
}

// Target positions of an arrangement line: bytes first..first+count-1, each
// 1..count, all different.
std::array<int, kSlots + 1> targets(const Text& line, int lineNo, std::size_t first, int count)
{
    std::array<int, kSlots + 1> pos{};
    std::set<int> seen;
    for (int i = 1; i <= count; ++i) {
        pos[i] = rawByte(line, first + i - 1, lineNo, "an arrangement position", 1, count);
        // With each value in 1..count, having no repeats means that every slot is filled exactly
        // once; a repeat would overwrite one line's text and leave another slot empty.
        if (!seen.insert(pos[i]).second)
            throw Incompatible{lineNo, "an arrangement position is given twice"};
    }
    return pos;
}

template <typename T>
void swapSlots(std::array<T, kSlots + 1>& a, int i, int j)
{
    std::swap(a[i], a[j]);
}

void shuffleChoice(TTestTask& t, int n, Random& random)
{
    // All three arrays move together. The letter still names the canonical slot after the shuffle,
    // and correct[k] holds text only where variants[k] is a correct one, so swapping fewer arrays
    // would break the marking.
    for (int k = 1; k <= n; ++k) {
        const int r = random(n) + 1;
        swapSlots(t.variants, k, r);
        swapSlots(t.letters, k, r);
        swapSlots(t.correct, k, r);
    }
}

void readSingleChoice(Lines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of variants", 1, kMaxArrangement);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text cl = in.take("the correct variant");
    const int c = rawByte(cl, 1, in.number(), "the correct variant", 1, n);
    for (int k = 1; k <= n; ++k) t.variants[k] = in.take("a variant");
    std::swap(t.variants[1], t.variants[c]);
    t.correct[1] = t.variants[1];
    for (int k = 1; k <= n; ++k) t.letters[k] = letter(k);
    t.items = 1;
}

void readMultipleChoice(Lines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of variants", 1, kMaxArrangement);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text al = in.take("the arrangement line");
    const int lineNo = in.number();
    // For n = 4 and bytes 2, 3, 1, 4, 2 there are two correct variants; the four lines go to slots
    // 3, 1, 4, 2, so the second and fourth lines are the correct ones.
    const int nc = rawByte(al, 1, lineNo, "the number of correct variants", 1, n);
    const auto pos = targets(al, lineNo, 2, n);
    for (int i = 1; i <= n; ++i) t.variants[pos[i]] = in.take("a variant");
    for (int k = 1; k <= nc; ++k) t.correct[k] = t.variants[k];
    for (int k = 1; k <= n; ++k) t.letters[k] = letter(k);
    t.correctCount = nc;
    t.items = nc;
}

void readDirectEntry(Lines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of entry lines", 1, kMaxEntryLines);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    for (int k = 1; k <= n; ++k) {
        t.variants[k] = in.take("the prompt of an entry line");
        // Zero is allowed: the entry line then has a prompt and no accepted answers, and no key
        // lines follow.
        const int m = in.takeNumber("the number of accepted answers", 0, kAnswersPerLine);
        t.entryAnswerCount[k] = m;
        for (int l = 1; l <= m; ++l) {
            const Text key = in.take("a key line");
            const Text scrambled = in.take("a scrambled answer");
            // answerTable is indexed here by entry line, then answer; a completion task uses it by
            // choice, then blank.
            if (!testcodec::unscramble(key, scrambled, &t.answerTable[k][l]))
                throw Incompatible{in.number(), "a key line is shorter than its answer"};
        }
    }
    t.items = n;
}

void readSequence(Lines& in, TTestTask& t, Random& random, bool shuffle)
{
    const int n = in.takeNumber("the number of items", 2, kMaxArrangement);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text al = in.take("the arrangement line");
    const int lineNo = in.number();
    // Kept as it is with no limit on its value, so this fails only when the line is empty. The
    // positions start at byte 2.
    t.correctCount = rawByte(al, 1, lineNo, "the first byte of the arrangement line", 0, 255);
    const auto pos = targets(al, lineNo, 2, n);
    for (int i = 1; i <= n; ++i) t.variants[pos[i]] = in.take("an item");
    // The shuffle below compares items by their text, so equal items could look unmoved in each
    // other's slots, and the fallback rotation could no longer promise a derangement.
    std::set<Text> distinct(t.variants.begin() + 1, t.variants.begin() + 1 + n);
    if (static_cast<int>(distinct.size()) != n)
        throw Incompatible{in.number(), "two items of a sequence are the same"};
    for (int k = 1; k <= n; ++k) {
        t.correct[k] = t.variants[k];
        t.letters[k] = letter(k);
    }
    t.items = n;
    if (!shuffle) return;
    // True when no slot shows its own correct item. t.correct is left out of the swaps below
    // because it is the order to compare with.
    auto deranged = [&] {
        for (int k = 1; k <= n; ++k)
            if (t.variants[k] == t.correct[k]) return false;
        return true;
    };
    // Each pass goes on from the arrangement the last one left, without resetting it; letters
    // follow their items.
    for (int pass = 0; pass < kMaxSequencePasses; ++pass) {
        for (int k = 1; k <= n; ++k) {
            const int r = random(n) + 1;
            swapSlots(t.variants, k, r);
            swapSlots(t.letters, k, r);
        }
        if (deranged()) return;
    }
    // Practically never reached; a rotation of different items is always deranged.
    for (int k = 1; k <= n; ++k) {
        // For n = 3 slots 1, 2, 3 take items 2, 3, 1. With one item it would map to itself, which
        // the lower limit of 2 on n rules out. Reading from t.correct avoids overwriting items
        // still needed.
        const int from = k % n + 1;
        t.variants[k] = t.correct[from];
        t.letters[k] = letter(from);
    }
}

void readMatching(Lines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of left items", 1, kMaxMatching);
    // The file can hold twelve, but the screen offers seven answer windows:
    // a concept never shown could only ever be booked wrong.
    if (n > kMaxShownConcepts)
        throw Incompatible{in.number(), "a matching task has " + std::to_string(n) +
                                            " left items; at most 7 can be shown"};
    t.countLine = n;
    t.text = in.take("the task text");
    for (int k = 1; k <= n; ++k) {
        t.variants[k] = in.take("a left item");
        t.letters[k] = static_cast<unsigned char>('a' + k - 1);
    }
    const Text al = in.take("the arrangement line");
    // There is no count byte here, so positions start at byte 1, and they cover n + 1 lines
    // because of the extra counterpart.
    const auto pos = targets(al, in.number(), 1, n + 1);
    for (int i = 1; i <= n + 1; ++i) t.counterparts[pos[i]] = in.take("a counterpart");
    for (int k = 1; k <= n + 1; ++k) {
        t.counterpartLetters[k] = letter(k);
        // After placing, counterpart k belongs to left item k. Nothing is shuffled in this reader,
        // even when shuffling is on.
        t.correct[k] = t.counterparts[k];
    }
    // The "--" text stays in slot n + 1 as well; the flag tells it from a real counterpart.
    t.noExtraCounterpart = t.counterparts[n + 1] == "--";
    t.items = n;
    // count covers the counterparts while items covers the left items: 4 left items give count 5
    // and items 4.
    t.count = n + 1;
}

bool isLevelDigit(unsigned char b) { return b >= '0' && b <= '2'; }

void readRestoration(Lines& in, TTestTask& t, int taskNumber, const std::filesystem::path& folder)
{
    const int n = in.takeNumber("the number of a restoration task", 0, 1000);
    t.countLine = n;
    t.text = in.take("the task text");
    const Text grid = in.take("the grid line");
    const int lineNo = in.number();
    if (grid.size() < kGridLength)
        throw Incompatible{lineNo, "the grid line is shorter than 181 characters"};
    for (std::size_t p = 91; p <= 180; ++p)
        if (!isLevelDigit(byteAt(grid, p)))
            throw Incompatible{lineNo, "a level digit of the grid is not 0, 1 or 2"};
    // A gap is a cell byte, a second byte and a level digit. A length of 187 leaves 6 bytes, two
    // gaps starting at 182 and 185; a remainder would make the last one read past the line.
    if ((grid.size() - kGridLength) % 3 != 0)
        throw Incompatible{lineNo, "the last gap of the grid line is incomplete"};
    const int gaps = static_cast<int>((grid.size() - kGridLength) / 3);
    for (int g = 0; g < gaps; ++g) {
        const std::size_t at = kGridLength + 1 + 3 * static_cast<std::size_t>(g);
        // Less 40, the range 41..130 is cells 1..90, as many as there are level digits in the
        // grid. The second byte of the gap is not checked.
        rawByte(grid, at, lineNo, "the cell of a gap (code - 40)", 41, 130);
        if (!isLevelDigit(byteAt(grid, at + 2)))
            throw Incompatible{lineNo, "the level digit of a gap is not 0, 1 or 2"};
    }
    const Text keys = in.take("the keyboard line");
    if (keys.size() < kKeyboardLength)
        throw Incompatible{in.number(), "the keyboard line is shorter than 18 characters"};
    // An underscore marks an unused place on the keyboard, so only other characters count; with n
    // = 3 and 10 keys in use count becomes 13.
    int keyCount = 0;
    for (std::size_t p = 1; p <= kKeyboardLength; ++p)
        if (byteAt(keys, p) != '_') ++keyCount;
    t.variants[2] = grid;
    t.counterparts[1] = keys;
    t.count = n + keyCount;
    // One key in use with n = 0, or n = 1 with none, is raised to 2.
    if (t.count == 1) t.count = 2;
    t.items = gaps;
    const std::string picture = "P" + std::to_string(taskNumber) + "-1.bmp";
    // The name is stored only if the picture is there, so an empty variants[1] means a task
    // without one. For task 3 it is P3-1.bmp. Bytes loaded with no folder set skip the search.
    if (!folder.empty() && files::findIgnoringCase(folder, picture)) t.variants[1] = picture;
}

void readCompletion(Lines& in, TTestTask& t, Random& random, bool shuffle)
{
    const int n = in.takeNumber("the number of a completion task", 0, 1000);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    t.variants[1] = in.take("the passage");
    // The file holds one more than the number of blanks: a line "4" means 3. The same goes for the
    // choices below.
    t.blankCount = in.takeNumber("the number of blanks + 1", 2, kMaxBlanks + 1) - 1;
    if (t.blankCount > kShownBlanks)
        throw Incompatible{in.number(), "a completion task has " + std::to_string(t.blankCount) +
                                            " blanks; the screen offers at most ten fill-in boxes"};
    const auto marks = std::count(t.variants[1].begin(), t.variants[1].end(), static_cast<char>(kBlankMark));
    // More marks than blanks are accepted; fewer would leave a fill-in box with no place in the
    // passage.
    if (marks < t.blankCount)
        throw Incompatible{in.number(), "the passage marks " + std::to_string(marks) + " blanks for " +
                                            std::to_string(t.blankCount) + " fill-in boxes"};
    t.choiceCount = in.takeNumber("the number of choices + 1", 2, kMaxChoices + 1) - 1;
    if (t.choiceCount > kShownChoices)
        throw Incompatible{in.number(), "a completion task offers " + std::to_string(t.choiceCount) +
                                            " choices per blank; a fill-in box lists at most twelve"};
    const int choices = t.choiceCount;
    // The whole letter table is filled, used or not, before any swap, so the shuffle below has
    // letters to move.
    for (int b = 1; b <= kAnswersPerLine; ++b)
        for (int r = 1; r <= kSlots; ++r) t.choiceLetters[r][b] = letter(r);
    for (int b = 1; b <= t.blankCount; ++b) {
        const Text cl = in.take("the correct choice");
        const int c = rawByte(cl, 1, in.number(), "the correct choice", 1, choices);
        for (int r = 1; r <= choices; ++r) {
            Text choice = in.take("a choice");
            // The file writes the spaces of a choice as underscores.
            for (char& ch : choice)
                if (ch == '_') ch = ' ';
            t.answerTable[r][b] = choice;
        }
        std::swap(t.answerTable[1][b], t.answerTable[c][b]);
        // Recorded while the correct choice is still in row 1; after the shuffle its row is random
        // and only this text and the letter 'A' identify it.
        t.correct[b] = t.answerTable[1][b];
        ++t.items;
        if (!shuffle) continue;
        // Each blank is shuffled on its own, within its column, and the letters move with the
        // choices.
        for (int r = 1; r <= choices; ++r) {
            const int s = random(choices) + 1;
            std::swap(t.answerTable[r][b], t.answerTable[s][b]);
            std::swap(t.choiceLetters[r][b], t.choiceLetters[s][b]);
        }
    }
}

// Parses the layout that follows a format line; returns the task text length check result.
void readTask(Lines& in, TTestTask& t, int taskNumber, const std::filesystem::path& folder,
              Random& random, bool shuffle)
{
    // Only the choice, sequence and completion formats react to shuffle; the others are left in
    // file order or canonical order. A broken layout leaves this function as an exception, with
    // the task partly filled.
    switch (t.format) {
    case TTaskFormat::SingleChoice:
        readSingleChoice(in, t);
        if (shuffle) shuffleChoice(t, t.count, random);
        break;
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN:
        readMultipleChoice(in, t);
        if (shuffle) shuffleChoice(t, t.count, random);
        break;
    case TTaskFormat::DirectEntry: readDirectEntry(in, t); break;
    case TTaskFormat::Sequence: readSequence(in, t, random, shuffle); break;
    case TTaskFormat::Matching: readMatching(in, t); break;
    case TTaskFormat::Restoration: readRestoration(in, t, taskNumber, folder); break;
    case TTaskFormat::Completion: readCompletion(in, t, random, shuffle); break;
    }
}

int load(const Text& bytes, TTest& test, Random& random, LoadOptions options, LoadResult* report)
{
    // Saved first because the reset on the next line would erase it, and readRestoration needs it
    // to look for pictures.
    const std::filesystem::path folder = test.folder;
    test = TTest{};
    test.folder = folder;
    Lines in(bytes);
    LoadResult local;
    LoadResult& rep = report ? *report : local;
    rep = LoadResult{};
    // An empty file is not an error here: it gives an empty title and no tasks. The check for the
    // end also keeps take from throwing outside the try block.
    test.title = in.atEnd() ? Text() : in.take("the title");
    int t = 1;
    bool tagMismatch = false;
    try {
        // t is the number of the task being read, so it ends one past the last task read. Reading
        // stops after kMaxTasks tasks.
        for (; t <= kMaxTasks && !in.atEnd(); ++t) {
            if (in.restIsBlank()) break;
            const Text formatLine = in.take("the format line");
            const int lineNo = in.number();
            const unsigned char code = byteAt(formatLine, 1);
            if (formatLine.empty()) throw Incompatible{lineNo, "a format line is empty"};
            // These characters are codes 49..56 and would fail the next test too; the separate
            // message tells the reader that a digit was typed where a raw byte belongs.
            if (code >= '1' && code <= '8')
                throw Incompatible{lineNo, "the format line is written as a digit character"};
            if (code > 7) throw Incompatible{lineNo, "unknown format code " + std::to_string(code)};
            TTestTask& task = test.tasks[t];
            task.format = static_cast<TTaskFormat>(code);
            readTask(in, task, t, folder, random, options.shuffle);
            // Can be checked only after readTask, since the tag depends on the text length. The
            // first mismatch is kept and reading goes on, so a layout error found later replaces
            // its line and reason with its own.
            if (formatLine != testcodec::formatLine(task.format, task.text.size()) && !tagMismatch) {
                tagMismatch = true;
                rep.line = lineNo;
                rep.reason = "the check tag of task " + std::to_string(t) + " does not match its text";
            }
        }
    } catch (const Incompatible& e) {
        rep.failure = LoadFailure::Incompatible;
        rep.line = e.line;
        rep.reason = e.reason;
    }
    if (tagMismatch) rep.failure = LoadFailure::Incompatible;
    if (rep.failure != LoadFailure::None) {
        // Drops the tasks read so far, so a caller never sees part of a test; only the folder
        // survives.
        test = TTest{};
        test.folder = folder;
        return 0;
    }
    test.taskCount = t - 1;
    // One more than the tasks loaded, because 0 already means failure: two tasks give 3, a title
    // alone gives 1.
    return t;
}

} // namespace

Text loadFailureMessage(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::NoData: return cpText("Нема даних");
    case LoadFailure::Incompatible: return cpText("Несумісний тест");
    case LoadFailure::None: break;
    }
    return {};
}

namespace {

LoadResult unreadableTestFile(files::ReadFault fault)
{
    switch (fault) {
    case files::ReadFault::Link: return {LoadFailure::Incompatible, 0, "test.txt is a link"};
    case files::ReadFault::NotRegular: return {LoadFailure::Incompatible, 0, "test.txt is not a regular file"};
    case files::ReadFault::TooLarge: return {LoadFailure::Incompatible, 0, "test.txt is larger than any test"};
    default: return {LoadFailure::NoData, 0, "test.txt cannot be read"};
    }
}

// The loader's count is the tasks loaded + 1, 0 when no test is usable.
LoadResult withTasks(LoadResult result, int count)
{
    result.tasks = count > 0 ? count - 1 : 0;
    if (count == 0 && result.loaded()) result.failure = LoadFailure::NoData;
    return result;
}

} // namespace

// test.folder must be set by the caller if pictures are to be found; the rest of test is replaced.
LoadResult loadTestBytes(const Text& bytes, TTest& test, Random& random, LoadOptions options)
{
    LoadResult result;
    const int count = load(bytes, test, random, options, &result);
    return withTasks(result, count);
}

LoadResult loadTest(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                    LoadOptions options)
{
    LoadResult rep;
    // Cleared before the file is touched, so a read failure also leaves an empty test with its
    // folder set.
    test = TTest{};
    test.folder = folder;
    const auto path = files::findIgnoringCase(folder, "test.txt");
    // A link could make a file outside the test folder pass for its test; a
    // FIFO or a device would never end; a huge file is no test either.
    const files::FileRead file =
        path ? files::readFile(*path, {fileLimits::kTestFile, false}) : files::FileRead{{}, files::ReadFault::Missing};
    if (!file) {
        rep = unreadableTestFile(file.fault);
        if (messages) messages->showMessage(loadFailureMessage(rep.failure));
        return rep;
    }
    // rep is filled by load with the failure and line; withTasks then adds the number of tasks.
    const int count = load(file.bytes, test, random, options, &rep);
    const LoadResult result = withTasks(rep, count);
    if (!result.loaded() && messages) messages->showMessage(loadFailureMessage(result.failure));
    return result;
}
