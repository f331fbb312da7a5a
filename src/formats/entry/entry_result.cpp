/*
 * Stores and reloads the task's lines; reading follows the writing order, and the count comes
 * first because it sizes both lists.
 */
#include "formats/entry/entry_result.h"

void writeEntryResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    const int a = task.count;
    out.number(a);
    out.slotLines(task.variants, 1, a);
    out.slotLines(o.given, 1, a);
}

void readEntryResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    task.count = in.number();
    in.slotLines(task.variants, task.count);
    in.slotLines(o.given, task.count);
}
