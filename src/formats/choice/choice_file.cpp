/*
 * Reads and writes the block of a choice task. Reading brings the correct variants to the first
 * slots and letters the slots afterwards, so a letter tells whether its variant is correct even
 * after the optional shuffle. Writing expects that unshuffled order and hides it again behind a
 * random arrangement.
 */
#include "formats/choice/choice_file.h"

namespace {

constexpr int kMaxVariants = 7;

// Text, letter and correct text move together; a letter left behind would make another variant
// count as correct.
void shuffleChoice(TTestTask& t, int n, Random& random)
{
    for (int k = 1; k <= n; ++k) {
        const int r = random(n) + 1;
        std::swap(t.variants[k], t.variants[r]);
        std::swap(t.letters[k], t.letters[r]);
        std::swap(t.correct[k], t.correct[r]);
    }
}

void readSingleChoice(TestFileLines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of variants", 1, kMaxVariants);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text cl = in.take("the correct variant");
    const int c = rawByte(cl, 1, in.number(), "the correct variant", 1, n);
    for (int k = 1; k <= n; ++k) t.variants[k] = in.take("a variant");
    // With 4 variants and c = 3, the lines P, Q, R, S become R, Q, P, S, and R gets the letter of
    // slot 1.
    std::swap(t.variants[1], t.variants[c]);
    t.correct[1] = t.variants[1];
    for (int k = 1; k <= n; ++k) t.letters[k] = slotLetter(k);
    t.items = 1;
}

void readMultipleChoice(TestFileLines& in, TTestTask& t)
{
    const int n = in.takeNumber("the number of variants", 1, kMaxVariants);
    t.count = t.countLine = n;
    t.text = in.take("the task text");
    const Text al = in.take("the arrangement line");
    const int lineNo = in.number();
    const int nc = rawByte(al, 1, lineNo, "the number of correct variants", 1, n);
    const auto pos = arrangementTargets(al, lineNo, 2, n);
    // pos[i] is the slot of the i-th variant line; the correct variants are those whose slots are
    // 1 to nc.
    for (int i = 1; i <= n; ++i) t.variants[pos[i]] = in.take("a variant");
    for (int k = 1; k <= nc; ++k) t.correct[k] = t.variants[k];
    for (int k = 1; k <= n; ++k) t.letters[k] = slotLetter(k);
    t.correctCount = nc;
    t.items = nc;
}

} // namespace

void readChoiceBlock(TestFileLines& in, TTestTask& t, const BlockPlace&, Random& random, bool shuffle)
{
    if (t.format == TTaskFormat::SingleChoice) readSingleChoice(in, t);
    else readMultipleChoice(in, t);
    if (shuffle) shuffleChoice(t, t.count, random);
}

void writeChoiceBlock(TestFileOut& out, const TTestTask& t, Random& random)
{
    const int n = t.count;
    if (n < 1 || n > kMaxVariants) throw Unwritable{"a choice task needs 1 to 7 variants"};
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
        out.raw(Text(1, static_cast<char>(t.correctCount)) + rawPositions(perm, n));
    }
    for (int i = 1; i <= n; ++i) out.text(t.variants[perm[i]], "a variant");
}
