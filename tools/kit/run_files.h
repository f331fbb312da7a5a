// The result files of a finished run, written as the program writes them
// when the mode icon is clicked; for the kit's simulated runs. The journal
// message is not queued: a simulation sends nothing.
#pragma once
#include "results/local_time.h"
#include <cstdio>

struct Program;

namespace kit {

// Prints "file: NAME.rez" once the interactive result file is written and
// the program's short messages to err; false when the file is missing.
bool writeRunFiles(Program& program, std::FILE* out, std::FILE* err, const LocalTime& now = currentLocalTime());

} // namespace kit
