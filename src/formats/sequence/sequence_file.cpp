/*
 * Loads and saves the block of a sequence task. The reader uses the arrangement line to put the
 * items in their right order, keeps that order in correct and, if asked, shuffles variants until
 * no item stands at its own place. The writer takes the items from correct, so a shuffled task is
 * still saved in its right order, under a newly drawn file permutation.
 */
#include "formats/sequence/sequence_file.h"
#include "content/test_file_codec.h"

#include <set>

namespace {

constexpr int kMaxItems = 7;
// Passes of the sequence shuffle before the loader settles for a rotation;
// with different items a pass succeeds about one time in three.
constexpr int kMaxSequencePasses = 10000;

} // namespace

void readSequenceBlock(TestFileLines& in, TTestTask& t, const BlockPlace&, Random& random, bool shuffle)
{
    const int n = in.takeNumber("the number of items", 2, kMaxItems);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text al = in.take("the arrangement line");
    const int lineNo = in.number();
    t.correctCount = rawByte(al, 1, lineNo, "the first byte of the arrangement line", 0, 255);
    const auto pos = arrangementTargets(al, lineNo, 2, n);
    // The i-th item in the file goes to slot pos[i]: with targets 2, 3, 1 the first item lands in
    // slot 2.
    for (int i = 1; i <= n; ++i) t.variants[pos[i]] = in.take("an item");
    // deranged compares texts, so equal items could make even the rotation fail.
    std::set<Text> distinct(t.variants.begin() + 1, t.variants.begin() + 1 + n);
    if (static_cast<int>(distinct.size()) != n)
        throw Incompatible{in.number(), "two items of a sequence are the same"};
    for (int k = 1; k <= n; ++k) {
        t.correct[k] = t.variants[k];
        t.letters[k] = slotLetter(k);
    }
    t.items = n;
    if (!shuffle) return;
    auto deranged = [&] {
        for (int k = 1; k <= n; ++k)
            if (t.variants[k] == t.correct[k]) return false;
        return true;
    };
    for (int pass = 0; pass < kMaxSequencePasses; ++pass) {
        for (int k = 1; k <= n; ++k) {
            const int r = random(n) + 1;
            std::swap(t.variants[k], t.variants[r]);
            // The letter travels with its item and keeps naming the item's right place.
            std::swap(t.letters[k], t.letters[r]);
        }
        if (deranged()) return;
    }
    // Practically never reached; a rotation of different items is always deranged.
    for (int k = 1; k <= n; ++k) {
        // For n = 3, from is 2, 3, 1.
        const int from = k % n + 1;
        t.variants[k] = t.correct[from];
        t.letters[k] = slotLetter(from);
    }
}

void writeSequenceBlock(TestFileOut& out, const TTestTask& t, Random& random)
{
    const int n = t.count;
    if (n < 2 || n > kMaxItems) throw Unwritable{"a sequence needs 2 to 7 items"};
    out.number(n);
    out.text(t.text, "the task text");
    const auto perm = filePermutation(n, random);
    // A count that is 0 or not safe inside a line is replaced by n.
    const int first = testcodec::isLineSafeByte(static_cast<unsigned char>(t.correctCount)) && t.correctCount > 0
                          ? t.correctCount : n;
    out.raw(Text(1, static_cast<char>(first)) + rawPositions(perm, n));
    for (int i = 1; i <= n; ++i) out.text(t.correct[perm[i]], "an item");
}
