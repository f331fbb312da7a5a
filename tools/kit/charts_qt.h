// sot-kit charts OUT.png|OUT.pdf: the three charts drawn offscreen.
#pragma once
#include "kit/verb_args.h"

namespace kit {

// charts PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf [--result NAME]; --json goes to the plain verb.
int chartsDrawVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
