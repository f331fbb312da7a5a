// A restoration task's part of its block in the interactive result file:
// the count, the grid line, the picture name and the symbols entered.
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

void writeRestorationResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readRestorationResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
