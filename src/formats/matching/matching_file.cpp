/*
 * Reads and writes a matching task, whose counterparts stand shuffled in the file behind an
 * arrangement line. In memory slot k holds the counterpart of concept k and slot n + 1 the extra
 * one.
 */
#include "formats/matching/matching_file.h"

namespace {

constexpr int kMaxInFile = 12;
constexpr int kMaxShownConcepts = 7;

} // namespace

void readMatchingBlock(TestFileLines& in, TTestTask& t, const BlockPlace&, Random&, bool)
{
    const int n = in.takeNumber("the number of left items", 1, kMaxInFile);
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
    const auto pos = arrangementTargets(al, in.number(), 1, n + 1);
    // The i-th counterpart line goes to slot pos[i], which undoes the file's shuffle; the copy
    // into correct below relies on that order.
    for (int i = 1; i <= n + 1; ++i) t.counterparts[pos[i]] = in.take("a counterpart");
    for (int k = 1; k <= n + 1; ++k) {
        t.counterpartLetters[k] = slotLetter(k);
        t.correct[k] = t.counterparts[k];
    }
    t.noExtraCounterpart = t.counterparts[n + 1] == "--";
    t.items = n;
    // The count includes the extra slot even when it holds "--", so the number of concepts is
    // always count - 1 here.
    t.count = n + 1;
}

void writeMatchingBlock(TestFileOut& out, const TTestTask& t, Random& random)
{
    const int n = t.count - 1;
    if (n < 1 || n > kMaxShownConcepts) throw Unwritable{"a matching task needs 1 to 7 left items"};
    out.number(n);
    out.text(t.text, "the task text");
    for (int k = 1; k <= n; ++k) out.text(t.variants[k], "a left item");
    const auto perm = filePermutation(n + 1, random);
    out.raw(rawPositions(perm, n + 1));
    for (int i = 1; i <= n + 1; ++i) {
        const bool extra = perm[i] == n + 1;
        // Written from correct, which keeps concept order even if the counterparts were mixed for
        // a run. With three concepts and perm 2, 4, 1, 3 the lines are concept 2's counterpart,
        // the extra one, concept 1's and concept 3's.
        out.text(extra && t.noExtraCounterpart ? Text("--") : t.correct[perm[i]], "a counterpart");
    }
}
