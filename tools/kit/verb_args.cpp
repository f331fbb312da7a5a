/*
 * Hands a verb's output over whole and turns the words given to a drawing verb into a folder and
 * an output file, refusing words of the wrong number or form.
 */
#include "kit/verb_args.h"
#include "content/test_sets.h"
#include "core/files.h"
#include "results/chart_figures.h"

namespace kit {

int writeOutput(const std::string& text, std::FILE* out, std::FILE* err)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fwrite may only have filled the buffer; a failed write can first show at the flush.
    if (written && std::fflush(out) == 0) return 0;
    std::fprintf(err, "the output could not be written\n");
    return 1;
}

namespace {

bool endsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    // The size test refuses a bare ".png" without a name.
    return s.size() > t.size() && resultKey(s.substr(s.size() - t.size())) == t;
}

} // namespace

std::optional<DrawingTarget> drawingTarget(const std::vector<std::string>& words, bool json)
{
    const std::size_t wanted = json ? 3 : 4;
    const bool fits = words.size() == wanted && files::isPlainFileName(words[1]) && files::isPlainFileName(words[2]) &&
                      (json || endsWith(words[3], ".png") || endsWith(words[3], ".pdf"));
    if (!fits) return std::nullopt;
    DrawingTarget t;
    t.testFolder = baseFolder(words[0]) / words[1] / words[2];
    if (!json) t.out = words[3];
    return t;
}

} // namespace kit
