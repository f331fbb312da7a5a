// sot-kit charts: the monitoring charts of a test at a terminal, as numbers
// (--json) or drawn into a picture or a PDF by the same builders as the
// program's monitoring window.
#pragma once
#include "kit/verb_args.h"
#include "results/chart_figures.h"

#include <optional>
#include <string>

namespace kit {

struct ChartsRequest {
    std::filesystem::path testFolder;
    std::string out;        // OUT.png or OUT.pdf; empty with --json
    bool json = false;
    std::string result;     // --result NAME: that run only
};

// Parses PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json [--result NAME];
// prints the usage and returns nothing when the words do not fit.
std::optional<ChartsRequest> parseChartsRequest(const Args& args, std::FILE* err);
// The figures as the window shows them; the program's message on err when
// the test or its monitoring file cannot be read.
std::optional<ChartFigures> chartsFigures(const ChartsRequest& request, std::FILE* err);

// The verb without drawing: --json, written a run at a time as the
// monitoring file is read, or a word that drawing needs the kit built with
// the screen libraries.
int chartsVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit
