/*
 * Writes and reads a completion task's result lines in one fixed order; both counts come first
 * because they tell the reader how many lines follow.
 */
#include "formats/completion/completion_result.h"

#include <algorithm>

void writeCompletionResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    // The clamped number is also the one written, so it matches the lines written below.
    const int blanks = std::clamp(task.blankCount, 0, kSlots);
    out.number(task.count);
    out.number(blanks);
    out.slotLines(task.variants, 1, task.count);
    for (int b = 1; b <= blanks; ++b) {
        Text& chosen = o.given[static_cast<std::size_t>(b)];
        if (chosen.empty()) chosen.assign(1, ' ');
        out.line(chosen);
    }
}

void readCompletionResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    task.count = in.number();
    task.blankCount = in.number();
    in.slotLines(task.variants, task.count);
    in.slotLines(o.given, task.blankCount);
}
