/*
 * Parses the words of the charts verb, loads the test and gives its monitoring figures, either as
 * a structure for the drawing verb or as JSON. Both ways go through chartsTest for the test and
 * its settings and through usable for the messages, so they fail alike. The JSON way scans the
 * monitoring file twice, for the figures and then for the runs, and the byte count of the first
 * scan bounds the second. Wrong words return 2, failures in reading or writing 1.
 */
#include "kit/charts.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "results/table_text.h"

namespace kit {

namespace {

constexpr const char* kUsage = "usage: sot-kit charts PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json [--result NAME]\n";

std::string utf8(const Text& text) { return cp1251::toUtf8(text); }

} // namespace

std::optional<ChartsRequest> parseChartsRequest(const Args& args, std::FILE* err)
{
    ChartsRequest r;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") r.json = true;
        else if (args[i] == "--result" && i + 1 < args.size()) r.result = args[++i];
        else words.push_back(args[i]);
    }
    const auto target = drawingTarget(words, r.json);
    // A --result at the end has no name.
    if (!target || (args.size() >= 2 && args.back() == "--result")) {
        std::fputs(kUsage, err);
        return std::nullopt;
    }
    r.testFolder = target->testFolder;
    r.out = target->out;
    return r;
}

namespace {

std::optional<ChartTest> chartsTest(const ChartsRequest& r, std::FILE* err)
{
    // The settings file is read by the test's number of tasks, known once the test is.
    std::optional<ChartTest> test;
    // The default settings for no tasks serve only to load the test once and count its tasks.
    if (std::filesystem::is_directory(r.testFolder)) test = loadChartTest(r.testFolder, TTestSettings::defaults(0, 0));
    if (test) {
        const int n = static_cast<int>(test->tasks.size());
        // Defaults go in first, so that a value the settings file does not give still has one. The
        // test is then loaded again under the real settings.
        TTestSettings settings = TTestSettings::defaults(n, 0);
        readTestSettings(r.testFolder, n, 0, settings);
        test = loadChartTest(r.testFolder, settings);
    }
    // One message serves a missing folder and a test that fails either load.
    if (!test) std::fprintf(err, "%s: %s\n", r.testFolder.c_str(), utf8(cpText("Нема даних")).c_str());
    return test;
}

ChartScope scopeOf(const ChartsRequest& r) { return r.result.empty() ? ChartScope::AllRuns : ChartScope::OneResult; }

// The figures said wrong on err, as the window says them.
bool usable(const std::optional<ChartFigures>& figures, const ChartsRequest& r, std::FILE* err)
{
    if (!figures) {
        std::fprintf(err, "%s\n", utf8(cpText("Ошибка открытия файла БД.")).c_str());
        return false;
    }
    // Reading can succeed without meeting the named run; that is an error only when one run was
    // asked for.
    if (scopeOf(r) == ChartScope::OneResult && !figures->selectedFound) {
        std::fprintf(err, "%s: no run of this name in the monitoring file\n", r.result.c_str());
        return false;
    }
    return true;
}

// The separator is written before a run, not after it, because the scan does not tell which run is
// the last.
std::string runJson(const ChartRun& run, bool first)
{
    return std::string(first ? "" : ", ") + "{\"result\": " + jsonString(run.resultName) +
           ", \"name\": " + jsonString(utf8(run.label())) + ", \"grade\": " + std::to_string(run.grade) + "}";
}

// The averages come before the runs: the monitoring file is read once for
// the figures, then again for the runs, as far as the first time, each run
// written as it is read.
int writeChartsJson(const ChartsRequest& r, std::FILE* out, std::FILE* err)
{
    const auto test = chartsTest(r, err);
    if (!test) return 1;
    // Receives where the first scan's whole groups ended. Runs appended to the file between the
    // two scans then stay out of the list, which keeps it in step with the averages.
    std::uint64_t whole = 0;
    const auto f = scanChartFigures(r.testFolder, *test, scopeOf(r), r.result, {}, UINT64_MAX, &whole);
    if (!usable(f, r, err)) return 1;
    bool ok = true;
    // After the first failed write nothing more is written; the failure is told once, at the end.
    const auto write = [&](const std::string& text) {
        ok = ok && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    };
    write("{\"caption\": " + jsonString(utf8(chartWindowCaption(f->scope))) + ", \"tasks\": [");
    for (std::size_t t = 0; t < f->taskSuccess.size(); ++t) write((t ? ", " : "") + std::to_string(f->taskSuccess[t]));
    write("], \"runs\": [");
    bool first = true;
    const auto runs = scanChartFigures(r.testFolder, *test, scopeOf(r), r.result,
                                       [&](const ChartRun& run) {
                                           write(runJson(run, first));
                                           first = false;
                                       },
                                       whole);
    // These values come from the first scan, so they do not depend on how far the second one got.
    std::string tail = "], \"mean\": " + tenthsText(f->meanTenths, '.') + ", \"levels\": {";
    for (Level level : {Level::Low, Level::Middle, Level::Sufficient, Level::High})
        tail += std::string(level == Level::Low ? "" : ", ") + jsonString(utf8(levelName(level))) + ": " +
                std::to_string(f->levels[static_cast<std::size_t>(level)]);
    write(tail + "}}\n");
    // By now the JSON is already closed, so a second scan that failed shows in the message and the
    // return value, not in the output's form.
    if (!runs) {
        std::fprintf(err, "%s\n", utf8(cpText("Ошибка открытия файла БД.")).c_str());
        return 1;
    }
    // Buffered text can still fail to reach the disk, so success is claimed only after the flush.
    if (ok && std::fflush(out) == 0) return 0;
    std::fprintf(err, "the output could not be written\n");
    return 1;
}

} // namespace

std::optional<ChartFigures> chartsFigures(const ChartsRequest& r, std::FILE* err)
{
    const auto test = chartsTest(r, err);
    if (!test) return std::nullopt;
    auto figures = readChartFigures(r.testFolder, *test, scopeOf(r), r.result);
    if (!usable(figures, r, err)) return std::nullopt;
    return figures;
}

int chartsVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    const auto request = parseChartsRequest(args, err);
    if (!request) return 2;
    if (!request->json) {
        std::fprintf(err, "drawing the charts needs the kit built with the screen libraries; --json prints the figures\n");
        return 2;
    }
    return writeChartsJson(*request, out, err);
}

} // namespace kit
