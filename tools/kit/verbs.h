// The verbs of sot-kit. Each takes the words after its name and writes its
// output and errors to the given streams; the result is the exit status.
#pragma once
#include "kit/verb_args.h"

namespace kit {

int run(const Args& args, std::FILE* out, std::FILE* err);

int compileVerb(const Args& args, std::FILE* out, std::FILE* err);
int decompileVerb(const Args& args, std::FILE* out, std::FILE* err);
int keyVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
