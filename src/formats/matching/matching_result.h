// A matching task's part of its block in the interactive result file: the
// number of concepts, the concepts, the pattern (13 + the row chosen per
// concept) and the counterparts from the last row up.
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

void writeMatchingResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readMatchingResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
