// A completion task's part of its block in the interactive result file:
// the count, the number of blanks, the passage and the choice in each blank
// (" " for none).
#pragma once
#include "formats/result_block.h"
#include "session/run_state.h"

// An empty chosen text becomes " ", in the file and in the outcome alike.
void writeCompletionResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
void readCompletionResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);
