// sot-kit render: a teacher previews how a text with mark-up will look in the
// program before giving the test to pupils.
#pragma once
#include "kit/verb_args.h"

namespace kit {

// render TEXT WIDTH HEIGHT OUT.png [--slot N] [--bold] [--folder TEST_FOLDER] [--max SIZE]
int renderVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
