// Reading an interactive result file back into the run structures for the
// review. Afterwards every per-task value stands under its task's number in
// the test file, and order[p] tells which task stood at position p.
#pragma once
#include "core/message_port.h"
#include "core/text.h"
#include <string_view>
#include <vector>

struct Program;

struct ResultReading {
    bool loaded = false;
    bool stepButton = false; // every mode but monitoring can be stepped through
};

// Fills the run from a result file's bytes. Takes any bytes: a damaged file
// gives damaged values, never a read outside the tables.
void readResultBytes(const Text& bytes, Program& program);

// The answer record of each task block, with the task number the block
// gives, in the file's order; nothing for a file of a mode without blocks.
// Takes any bytes, as readResultBytes does.
struct RecordedAnswer {
    int task = 0;
    Text answer;
};
std::vector<RecordedAnswer> readResultAnswers(const Text& bytes);

// The result chosen in the "Результат" menu (hot-key marks in the caption
// are dropped), from the open test's folder, letter case ignored. A file
// that cannot be read leaves an empty run and shows "Ошибка доступа ".
ResultReading readResult(Program& program, std::string_view menuName, MessagePort& messages);
