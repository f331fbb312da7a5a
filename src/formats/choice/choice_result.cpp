/*
 * Writes a choice task's result lines and reads them back in the same order, so a change to one
 * function needs the same change in the other.
 */
#include "formats/choice/choice_result.h"

void writeChoiceResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& o)
{
    const int a = task.count;
    out.number(a);
    if (task.format == TTaskFormat::MultipleChoice) out.number(o.countedItems);
    out.pattern(o.selectionMarks, a, '0');
    out.slotLines(task.variants, 1, a);
}

void readChoiceResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    task.count = in.number();
    if (task.format == TTaskFormat::MultipleChoice) o.countedItems = in.number();
    if (task.count > 0) {
        const Text marks = in.raw(task.count);
        o.selectionMarks = marks;
        // Marks count from 0 and slots from 1: "101" selects windows 1 and 3.
        for (std::size_t k = 0; k < marks.size() && k < kSlots; ++k) o.selected[k + 1] = marks[k] == '1';
    }
    in.slotLines(task.variants, task.count);
}
