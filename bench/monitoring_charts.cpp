// Filling the monitoring charts from a monitoring file of 1,000 runs of a
// 60-task test (goal: under 50 ms) against reading the same file, and the
// same with the three charts of the window built from the figures.
#include "core/cp1251.h"
#include "core/files.h"
#include "ratio_report.h"
#include "results/chart_figures.h"
#include "results/monitor_file.h"

#if __has_include(<QChart>)
#include "platform/font_catalogue.h"
#include "presentation/monitoring_charts.h"
#include <QApplication>
#include <memory>
// Set only when the Qt Charts header is found. It guards the window case, its registration and the
// QApplication in main; without it the figures are still measured and no Qt application is made.
#define SOT_BENCH_CHARTS 1
#endif

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 1000;
constexpr int kTasks = 60;

// The folder carries the process id, so parallel runs do not share it. It lives until main removes
// it after the last case.
fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("sot-bench-charts-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// 60 single-choice tasks of four variants, without weights or guessing.
ChartTest sixtyTasks()
{
    ChartTest test;
    for (int t = 0; t < kTasks; ++t) test.tasks.push_back({1, 0, 0, 0, 4, 0});
    return test;
}

// A letter and three digits, different for every run: 0 gives A100, 899 gives A999, 900 gives B100
// and 999 gives B199.
std::string resultNameOf(int run) { return std::string(1, static_cast<char>('A' + run / 900)) + std::to_string(100 + run % 900); }

// A test folder holding the monitoring file of 1,000 runs and their result files.
fs::path thousandRuns()
{
    // Built on the first call only, which the cases make ahead of their timed loops. A failed
    // write throws, so no case measures an incomplete folder.
    static const fs::path folder = [] {
        const fs::path test = benchFolder() / "Test";
        fs::create_directories(test);
        Text monitor;
        for (int run = 0; run < kRuns; ++run) {
            const std::string name = resultNameOf(run);
            // Each run adds three groups of 60 records and then one with the names, 181 in all, or
            // 181,000 for the file. The first group carries errors, the second guessable errors,
            // and the third stays at the record's defaults.
            for (int kind = 0; kind < 3; ++kind)
                for (int t = 0; t < kTasks; ++t) {
                    TMonitorRecord r;
                    // One task in every five is wrong, 12 of the 60, and the place shifts with the
                    // run: run 0 fails tasks 0, 5, 10 and so on, while run 1 fails 1, 6, 11, since
                    // 7 + 13 = 20.
                    const int wrong = (run * 7 + t * 13) % 5 == 0 ? 1 : 0;
                    if (kind == 0) r.errors = wrong;
                    if (kind == 1) r.guessableErrors = wrong;
                    monitor += r.encode();
                }
            TMonitorRecord names;
            names.resultName = name;
            names.pupilName = cpText("Учень номер ") + std::to_string(run);
            monitor += names.encode();
            if (!files::writeAtomic(test / (name + ".rez"), "x")) throw std::runtime_error("cannot write a result");
        }
        if (!files::writeAtomic(test / "Monitor.dm", monitor)) throw std::runtime_error("cannot write Monitor.dm");
        return test;
    }();
    return folder;
}

// The reference only loads the bytes and decodes no record, so the ratio shows what working out
// the figures adds to reading the file.
void ReadMonitorFile(benchmark::State& state)
{
    const fs::path path = thousandRuns() / "Monitor.dm";
    for (auto _ : state) {
        const files::FileRead file = files::readFile(path, {fileLimits::kRecordFile, false});
        benchmark::DoNotOptimize(file.bytes.data());
    }
}

void FillChartFigures(benchmark::State& state)
{
    const fs::path folder = thousandRuns();
    const ChartTest test = sixtyTasks();
    for (auto _ : state) {
        const auto figures = readChartFigures(folder, test, ChartScope::AllRuns);
        // The count is checked so that a reader that drops runs is reported as an error and not as
        // a faster one.
        if (!figures || figures->runs.size() != kRuns) state.SkipWithError("the runs are not all counted");
        benchmark::DoNotOptimize(figures->taskSuccess.data());
    }
}

#ifdef SOT_BENCH_CHARTS
// What the window does: the figures, then its three charts.
void FillChartWindow(benchmark::State& state)
{
    const fs::path folder = thousandRuns();
    const ChartTest test = sixtyTasks();
    // The catalogue is made once outside the loop, so loading fonts is not charged to the window.
    const FontCatalogue fonts;
    for (auto _ : state) {
        const auto figures = readChartFigures(folder, test, ChartScope::AllRuns);
        if (!figures) state.SkipWithError("no figures");
        // The charts are owned here and destroyed at the end of each pass, so their destruction is
        // timed along with their building.
        const std::unique_ptr<QChart> result(buildResultChart(*figures, fonts));
        const std::unique_ptr<QChart> achievement(buildAchievementChart(*figures, fonts, QLatin1Char(',')));
        const std::unique_ptr<QChart> success(buildSuccessChart(*figures, fonts));
        benchmark::DoNotOptimize(achievement.get());
    }
}
#endif

} // namespace

BENCHMARK(ReadMonitorFile)->Unit(benchmark::kMillisecond);
BENCHMARK(FillChartFigures)->Unit(benchmark::kMillisecond);
#ifdef SOT_BENCH_CHARTS
BENCHMARK(FillChartWindow)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
#ifdef SOT_BENCH_CHARTS
    // A platform already chosen in the environment is kept; otherwise the charts are built without
    // a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt gets an argument list of its own, so the real one reaches the benchmark library
    // untouched. QApplication keeps referring to the count and the array, so both must outlive it,
    // as locals declared before it do.
    int qtArgc = 1;
    char name[] = "bench_monitoring_charts";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
#endif
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"FillChartFigures", "ReadMonitorFile"}, {"FillChartWindow", "ReadMonitorFile"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing after the results are printed.
    fs::remove_all(benchFolder(), ec);
}
