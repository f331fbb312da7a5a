// The interactive result file of a run ("a123.rez" in the test folder): a
// header of 15 lines and, for training, control work and monitoring, one
// block per task in presentation order holding everything the review needs.
// Three header lines and the pattern lines hold raw byte values.
#pragma once
#include "core/files.h"
#include "core/text.h"
#include <filesystem>
#include <string>

struct Program;

// True for the modes whose files carry task blocks.
bool keepsTaskBlocks(int mode);

// The file's bytes for the finished run. The run state must still stand in
// presentation order. Empty chosen texts of completion tasks become " ", in
// the file and in the run state alike.
Text serializeResult(Program& program);

// test folder / result name + ".rez".
std::filesystem::path resultFilePath(const Program& program);
// Writes the file whole under its name; Taken when a file of that name
// already exists, which is never replaced.
files::NewFile writeResultFile(Program& program);
