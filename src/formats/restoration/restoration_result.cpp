#include "formats/restoration/restoration_result.h"

void writeRestorationResult(ResultLinesOut& out, const TTestTask& task, const TTaskOutcome&)
{
    out.number(task.count);
    out.line(ResultLinesOut::slot(task.variants, 2));
    out.line(ResultLinesOut::slot(task.variants, 1));
    out.line(ResultLinesOut::slot(task.correct, 1));
}

void readRestorationResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome&)
{
    task.count = in.number();
    ResultLinesIn::storeSlot(task.variants, 2, in.line());
    ResultLinesIn::storeSlot(task.variants, 1, in.line());
    ResultLinesIn::storeSlot(task.correct, 1, in.line());
}
