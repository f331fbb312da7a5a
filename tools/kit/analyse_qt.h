// sot-kit analyse OUT.png|OUT.pdf: the view "Аналіз завдань" drawn offscreen.
#pragma once
#include "kit/verb_args.h"

namespace kit {

// analyse PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf; --json goes to the plain verb.
int analyseDrawVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
