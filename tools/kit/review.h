// sot-kit review, archives and restore: a recorded run read back task by
// task, and the archives that clearing a test's results leaves in its folder.
#pragma once
#include "kit/verb_args.h"
#include "session/program.h"
#include <string>

namespace kit {

// The run of a result read for review, as text: its header, then every
// position with the task's format, the pupil's answers and whether they
// were right, then the counts.
std::string reviewText(const Program& program);

// review PROGRAM_FOLDER SET TEST RESULT
int reviewVerb(const Args& args, std::FILE* out, std::FILE* err);
// archives PROGRAM_FOLDER SET TEST
int archivesVerb(const Args& args, std::FILE* out, std::FILE* err);
// restore PROGRAM_FOLDER SET TEST ARCHIVE
int restoreVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
