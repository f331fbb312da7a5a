#include "formats/sequence/sequence_result.h"

void writeSequenceResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    const int a = task.count;
    out.number(a);
    out.slotLines(o.given, 1, a);
}

void readSequenceResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    // The pupil's final order, which the review shows in the windows.
    task.count = in.number();
    in.slotLines(o.given, task.count);
}
