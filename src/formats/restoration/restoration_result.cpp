/*
 * Writes and reads the same four lines in one fixed order: the count, variants slot 2, variants
 * slot 1, the entered symbols; both functions must change together.
 */
#include "formats/restoration/restoration_result.h"

void writeRestorationResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    out.number(task.count);
    out.line(ResultLinesOut::slot(task.variants, 2));
    out.line(ResultLinesOut::slot(task.variants, 1));
    out.line(o.entered);
}

void readRestorationResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    task.count = in.number();
    ResultLinesIn::storeSlot(task.variants, 2, in.line());
    ResultLinesIn::storeSlot(task.variants, 1, in.line());
    o.entered = in.line();
}
