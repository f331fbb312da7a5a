/*
 * Turns the words of a command line into chart figures and prints them as JSON. parseChartsRequest
 * checks the words and builds the test folder, chartsFigures loads the test and reads its
 * monitoring runs, and chartsJson formats them; chartsVerb runs these in turn. The first two
 * report a failure on err and return nothing, so a caller must check before going on. The drawing
 * verb uses them too, so a change there reaches both verbs.
 */
#include "kit/charts.h"
#include "content/test_sets.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/table_text.h"

namespace kit {

namespace {

constexpr const char* kUsage = "usage: sot-kit charts PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json [--result NAME]\n";

std::string utf8(const Text& text) { return cp1251::toUtf8(text); }

// Only the end of s passes through resultKey, so the tail must be written as resultKey would
// return it. A bare ".png" does not fit, as a name has to stand before it.
bool endsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() > t.size() && resultKey(s.substr(s.size() - t.size())) == t;
}

} // namespace

std::optional<ChartsRequest> parseChartsRequest(const Args& args, std::FILE* err)
{
    ChartsRequest r;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A last --result with no name after it falls among the words. The check of args.back()
        // below refuses it, or "--json FOLDER SET --result" would pass with a test called
        // "--result".
        if (args[i] == "--json") r.json = true;
        else if (args[i] == "--result" && i + 1 < args.size()) r.result = args[++i];
        else words.push_back(args[i]);
    }
    // The count is compared first below, so words[1] to words[3] are read only when they exist.
    const std::size_t wanted = r.json ? 3 : 4;
    // The set and the test are folders of the base folder, nothing else.
    const bool fits = words.size() == wanted && files::isPlainFileName(words[1]) && files::isPlainFileName(words[2]) &&
                      (r.json || endsWith(words[3], ".png") || endsWith(words[3], ".pdf")) &&
                      (args.size() < 2 || args.back() != "--result");
    if (!fits) {
        std::fputs(kUsage, err);
        return std::nullopt;
    }
    r.testFolder = baseFolder(words[0]) / words[1] / words[2];
    if (!r.json) r.out = words[3];
    return r;
}

std::optional<ChartFigures> chartsFigures(const ChartsRequest& r, std::FILE* err)
{
    // The settings file is read by the test's number of tasks, known once the test is.
    std::optional<ChartTest> test;
    // This first loading, with settings for no tasks, serves to count the tasks. A missing folder
    // leaves test empty and ends in the message below.
    if (std::filesystem::is_directory(r.testFolder)) test = loadChartTest(r.testFolder, TTestSettings::defaults(0, 0));
    if (test) {
        const int n = static_cast<int>(test->tasks.size());
        TTestSettings settings = TTestSettings::defaults(n, 0);
        readTestSettings(r.testFolder, n, 0, settings);
        test = loadChartTest(r.testFolder, settings);
    }
    if (!test) {
        std::fprintf(err, "%s: %s\n", r.testFolder.c_str(), utf8(cpText("Нема даних")).c_str());
        return std::nullopt;
    }
    const ChartScope scope = r.result.empty() ? ChartScope::AllRuns : ChartScope::OneResult;
    auto figures = readChartFigures(r.testFolder, *test, scope, r.result);
    if (!figures) {
        std::fprintf(err, "%s\n", utf8(cpText("Ошибка открытия файла БД.")).c_str());
        return std::nullopt;
    }
    if (scope == ChartScope::OneResult && !figures->selectedFound) {
        std::fprintf(err, "%s: no run of this name in the monitoring file\n", r.result.c_str());
        return std::nullopt;
    }
    return figures;
}

std::string chartsJson(const ChartFigures& f)
{
    std::string json = "{\"caption\": " + jsonString(utf8(chartWindowCaption(f.scope))) + ", \"tasks\": [";
    for (std::size_t t = 0; t < f.taskSuccess.size(); ++t) json += (t ? ", " : "") + std::to_string(f.taskSuccess[t]);
    json += "], \"runs\": [";
    for (std::size_t i = 0; i < f.runs.size(); ++i) {
        const ChartRun& run = f.runs[i];
        json += std::string(i ? ", " : "") + "{\"result\": " + jsonString(run.resultName) +
                ", \"name\": " + jsonString(utf8(run.label())) + ", \"grade\": " + std::to_string(run.grade) + "}";
    }
    // The point is passed outright because JSON takes no decimal comma.
    json += "], \"mean\": " + tenthsText(f.meanTenths, '.') + ", \"levels\": {";
    // f.levels is indexed by the value of Level, so its order must stay in step with the
    // enumerators.
    for (Level level : {Level::Low, Level::Middle, Level::Sufficient, Level::High})
        json += std::string(level == Level::Low ? "" : ", ") + jsonString(utf8(levelName(level))) + ": " +
                std::to_string(f.levels[static_cast<std::size_t>(level)]);
    return json + "}}\n";
}

// Returns 2 for words that do not fit or a request to draw, 1 when the figures cannot be read, and
// otherwise what writeOutput returns.
int chartsVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    const auto request = parseChartsRequest(args, err);
    if (!request) return 2;
    if (!request->json) {
        std::fprintf(err, "drawing the charts needs the kit built with the screen libraries; --json prints the figures\n");
        return 2;
    }
    const auto figures = chartsFigures(*request, err);
    if (!figures) return 1;
    return writeOutput(chartsJson(*figures), out, err);
}

} // namespace kit
