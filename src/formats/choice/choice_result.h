// A choice task's part of its block in the interactive result file: the
// number of windows, the counted items (multiple choice with any number of
// answers), the selection pattern ("1"/"0" per window) and the variants.
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

void writeChoiceResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readChoiceResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
