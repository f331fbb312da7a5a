/*
 * Writes and reads the lines of a matching task in one shared order; the number stored is count -
 * 1, so reading adds the one back.
 */
#include "formats/matching/matching_result.h"

namespace {

// Matching windows store 13 + the chosen row; 13 alone means no row.
constexpr char kNoRow = 13;

} // namespace

void writeMatchingResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    const int a = task.count;
    out.number(a - 1);
    out.slotLines(task.variants, 1, a - 1);
    out.pattern(o.selectionMarks, a - 1, kNoRow);
    for (int k = a; k >= 1; --k) out.line(ResultLinesOut::slot(task.counterparts, k));
}

void readMatchingResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    const int stored = in.number();
    in.slotLines(task.variants, stored);
    if (stored > 0) o.selectionMarks = in.raw(stored);
    // Rows come last first: with 3 concepts the first line read goes to slot 4. Running out of
    // lines ends the loop early.
    for (int k = stored + 1; k >= 1 && !in.atEnd(); --k) {
        Text counterpart = in.line();
        if (counterpart == "--") task.noExtraCounterpart = true;
        ResultLinesIn::storeSlot(task.counterparts, k, std::move(counterpart));
    }
    task.count = stored + 1;
}
