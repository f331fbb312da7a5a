// The message to the journal program: one value per line, every line ended
// by CR LF, cp1251, tasks in the order of the test file.
#pragma once
#include "core/text.h"

struct Program;

enum class SendKind { Resend = 0, EndOfRun = 1 };

// Built from the run as it stands; the per-task values must be in
// test-file order (as recording and reading a result leave them). An empty
// class is sent as " -" and becomes " -" in the run as well.
Text buildJournalMessage(Program& program, SendKind kind);
