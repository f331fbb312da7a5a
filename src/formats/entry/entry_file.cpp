/*
 * Reads and writes the block of a direct entry task: the number of entry lines and the text, then
 * for each line its prompt and its accepted answers. Each answer is stored as a key line followed
 * by a scrambled line, and both functions must keep that order.
 */
#include "formats/entry/entry_file.h"
#include "content/test_file_codec.h"

namespace {

constexpr int kMaxEntryLines = 3;

} // namespace

void readEntryBlock(TestFileLines& in, TTestTask& t, const BlockPlace&, Random&, bool)
{
    const int n = in.takeNumber("the number of entry lines", 1, kMaxEntryLines);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    for (int k = 1; k <= n; ++k) {
        t.variants[k] = in.take("the prompt of an entry line");
        // Zero is allowed, and then the next prompt follows at once.
        const int m = in.takeNumber("the number of accepted answers", 0, kAnswersPerLine);
        t.entryAnswerCount[k] = m;
        for (int l = 1; l <= m; ++l) {
            const Text key = in.take("a key line");
            const Text scrambled = in.take("a scrambled answer");
            // The key must be at least as long as the answer it unscrambles; otherwise the test is
            // refused.
            if (!testcodec::unscramble(key, scrambled, &t.answerTable[k][l]))
                throw Incompatible{in.number(), "a key line is shorter than its answer"};
        }
    }
    // Each entry line is one item, however many answers it accepts.
    t.items = n;
}

void writeEntryBlock(TestFileOut& out, const TTestTask& t, Random& random)
{
    if (t.count < 1 || t.count > kMaxEntryLines) throw Unwritable{"direct entry needs 1 to 3 entry lines"};
    out.number(t.count);
    out.text(t.text, "the task text");
    for (int k = 1; k <= t.count; ++k) {
        out.text(t.variants[k], "a prompt");
        const int m = t.entryAnswerCount[k];
        if (m < 0 || m > kAnswersPerLine) throw Unwritable{"an entry line has more than 12 answers"};
        out.number(m);
        for (int l = 1; l <= m; ++l) {
            // The answer is checked in its plain form, before scrambling changes its bytes.
            checkLine(t.answerTable[k][l], "an accepted answer");
            Text key, scrambled;
            testcodec::scramble(t.answerTable[k][l], random, &key, &scrambled);
            out.raw(key);
            out.raw(scrambled);
        }
    }
}
