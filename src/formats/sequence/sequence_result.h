// A sequence task's part of its block in the interactive result file: the
// number of items and the pupil's final order.
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

void writeSequenceResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readSequenceResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
