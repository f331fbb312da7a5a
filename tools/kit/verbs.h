// The verbs of sot-kit. Each takes the words after its name and writes its
// output and errors to the given streams; the result is the exit status.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

using Args = std::vector<std::string>;

int run(const Args& args, std::FILE* out, std::FILE* err);

// Writes every byte of text (NUL bytes of a test's texts included) and
// makes sure it arrived: 0, or 1 with a word on err when the output failed.
int writeOutput(const std::string& text, std::FILE* out, std::FILE* err);

int compileVerb(const Args& args, std::FILE* out, std::FILE* err);
int decompileVerb(const Args& args, std::FILE* out, std::FILE* err);
int keyVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
