/*
 * Prints the item analysis of one test as JSON for a command-line verb. The arguments become a
 * request, the request's test folder is read and analysed, and the figures are written out. A
 * stage that fails reports to `err` and returns nothing, which ends the verb: code 2 for a request
 * that cannot be met, 1 for a failed reading.
 */
#include "kit/analyse.h"
#include "core/cp1251.h"
#include "results/chart_figures.h"
#include "results/item_analysis_json.h"
#include "results/item_analysis_reading.h"

namespace kit {

namespace {

constexpr const char* kUsage = "usage: sot-kit analyse PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json\n";

} // namespace

// --json may stand anywhere among the words; drawingTarget judges the others, knowing whether it
// was given.
std::optional<AnalyseRequest> parseAnalyseRequest(const Args& args, std::FILE* err)
{
    AnalyseRequest r;
    std::vector<std::string> words;
    for (const std::string& a : args) {
        if (a == "--json") r.json = true;
        else words.push_back(a);
    }
    const auto target = drawingTarget(words, r.json);
    if (!target) {
        std::fputs(kUsage, err);
        return std::nullopt;
    }
    r.testFolder = target->testFolder;
    r.out = target->out;
    return r;
}

std::optional<ItemAnalysis> analyseFigures(const AnalyseRequest& r, std::FILE* err)
{
    const AnalysisReading reading = readAnalysisInput(r.testFolder);
    // Both faults return here, so analyseItems sees only input that was read without one.
    switch (reading.fault) {
    case AnalysisReading::Fault::NoTest:
        std::fprintf(err, "%s: %s\n", r.testFolder.c_str(), cp1251::toUtf8(cpText("Нема даних")).c_str());
        return std::nullopt;
    case AnalysisReading::Fault::UnreadableMonitoring:
        std::fprintf(err, "%s\n", cp1251::toUtf8(cpText("Ошибка открытия файла БД.")).c_str());
        return std::nullopt;
    case AnalysisReading::Fault::None: break;
    }
    return analyseItems(reading.input);
}

int analyseVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    const auto request = parseAnalyseRequest(args, err);
    if (!request) return 2;
    // A request to draw ends before the test folder is read.
    if (!request->json) {
        std::fprintf(err, "drawing the analysis needs the kit built with the screen libraries; --json prints the figures\n");
        return 2;
    }
    const auto analysis = analyseFigures(*request, err);
    if (!analysis) return 1;
    return writeOutput(itemAnalysisJson(*analysis), out, err);
}

} // namespace kit
