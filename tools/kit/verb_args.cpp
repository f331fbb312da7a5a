#include "kit/verb_args.h"

namespace kit {

int writeOutput(const std::string& text, std::FILE* out, std::FILE* err)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (written && std::fflush(out) == 0) return 0;
    std::fprintf(err, "the output could not be written\n");
    return 1;
}

} // namespace kit
