#include "formats/entry/entry_result.h"

void writeEntryResult(ResultLinesOut& out, const TTestTask& task, const TTaskOutcome&)
{
    const int a = task.count;
    out.number(a);
    out.slotLines(task.variants, 1, a);
    out.slotLines(task.counterparts, 1, a);
}

void readEntryResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome&)
{
    task.count = in.number();
    in.slotLines(task.variants, task.count);
    in.slotLines(task.counterparts, task.count);
}
