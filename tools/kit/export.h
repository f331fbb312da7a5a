// sot-kit export: every recorded run of an installation in one table a
// teacher opens in a spreadsheet, from the general results files of REZULT
// and the monitoring file of every test, read and written a run at a time.
#pragma once
#include "kit/verb_args.h"
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

struct ExportRow {
    std::string file; // relative to the program folder
    std::string kind; // "general" or "monitoring"
    std::string test, result, subject, mode, pupil, pupilClass, date, time;
    // Numbers; empty where the file does not keep them.
    std::string seconds, success, score;
    std::vector<int> percents;
    std::vector<std::string> answers;
};

// export PROGRAM_FOLDER [--csv|--json]
int exportVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
