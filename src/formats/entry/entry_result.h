// A direct entry task's part of its block in the interactive result file:
// the number of lines, the prompts and the lines as judged.
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

void writeEntryResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readEntryResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
