#include "formats/sequence/sequence_result.h"

void writeSequenceResult(ResultLinesOut& out, const TTestTask& task, const TTaskOutcome&)
{
    const int a = task.count;
    out.number(a);
    out.slotLines(task.counterparts, 1, a);
}

void readSequenceResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome&)
{
    // The pupil's final order: where a judged run keeps it, and as the
    // windows' texts.
    task.count = in.number();
    in.slotLines(task.counterparts, task.count);
    task.variants = task.counterparts;
}
