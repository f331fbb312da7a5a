// sot-kit analyse: which tasks of a test work, from its recorded runs, as
// numbers (--json) or drawn into a picture or a PDF as the program's
// monitoring window draws its view "Аналіз завдань".
#pragma once
#include "kit/verb_args.h"
#include "results/item_analysis.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

struct AnalyseRequest {
    std::filesystem::path testFolder;
    std::string out; // OUT.png or OUT.pdf; empty with --json
    bool json = false;
};

// Parses PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json; prints the usage
// and returns nothing when the words do not fit.
std::optional<AnalyseRequest> parseAnalyseRequest(const Args& args, std::FILE* err);
// The figures; the program's message on err when the test or its
// monitoring file cannot be read. A test without runs has none.
std::optional<ItemAnalysis> analyseFigures(const AnalyseRequest& request, std::FILE* err);

// The verb without drawing: --json, or a word that drawing needs the kit
// built with the screen libraries.
int analyseVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
