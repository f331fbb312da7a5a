// The item analysis of a 60-task test from its folder (the monitoring file,
// then every result file for the answers, then the figures) against reading
// the same files, for 1,250 to 10,000 runs: the ratio stays level and the
// time per run flat, so the analysis grows in step with the runs.
#include "core/cp1251.h"
#include "core/files.h"
#include "core/random.h"
#include "formats/test_file.h"
#include "ratio_report.h"
#include "results/item_analysis.h"
#include "results/item_analysis_reading.h"
#include "results/monitor_file.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kTasks = 60;
constexpr int kVariants = 4;
constexpr int kMostRuns = 10000;

fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("sot-bench-analysis-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

std::string resultNameOf(int run) { return std::string(1, static_cast<char>('a' + run / 900)) + std::to_string(100 + run % 900); }

// Whether a pupil of this ability gets the task right, and which wrong
// variant (B, C or D) is chosen otherwise: a spread of abilities over
// tasks of rising difficulty.
bool right(int run, int task) { return (run * 37 + task * 11) % 100 >= 20 + task; }
char wrongLetter(int run, int task) { return static_cast<char>('B' + (run + task) % 3); }

// The result file of a monitoring run as the program writes it: the header,
// then per task its block with the answer, the window marks and the texts.
Text resultFile(int run, const std::string& name)
{
    const std::string crlf = "\r\n";
    Text f;
    f += name.substr(0, 1);
    for (std::size_t i = 1; i < name.size(); ++i) f += static_cast<char>(name[i] - '0');
    f += crlf + std::string(1, '\x04') + crlf + std::to_string(kTasks) + crlf + std::to_string(kTasks) + crlf;
    f += std::string(kTasks, '\x01') + crlf;
    int errors = 0;
    for (int t = 0; t < kTasks; ++t) errors += right(run, t) ? 0 : 1;
    f += std::to_string(kTasks) + crlf + "0" + crlf + "1" + crlf + std::to_string(errors) + crlf + "1234" + crlf + "0" + crlf;
    f += cpText("Учень номер ") + std::to_string(run) + crlf + cpText("7-А") + crlf + "07.03.26" + crlf + "10:41:07" + crlf;
    for (int t = 0; t < kTasks; ++t) {
        const bool ok = right(run, t);
        const char letter = ok ? 'A' : wrongLetter(run, t);
        f += std::to_string(t + 1) + crlf + "0" + crlf + cpText("Скільки буде задача номер ") + std::to_string(t + 1) +
             "?" + crlf;
        f += std::string(ok ? "0" : "1") + crlf + (ok ? "0" : "1") + crlf + std::string(1, letter) + crlf;
        f += std::to_string(kVariants) + crlf;
        std::string marks(kVariants, '0');
        marks[static_cast<std::size_t>(letter - 'A')] = '1';
        f += marks + crlf;
        for (int k = 0; k < kVariants; ++k) f += cpText("Варіант відповіді ") + std::to_string(k + 1) + crlf;
    }
    return f;
}

Text testFile()
{
    std::vector<TTestTask> tasks;
    for (int t = 1; t <= kTasks; ++t) {
        TTestTask task;
        task.format = TTaskFormat::SingleChoice;
        task.text = cpText("Скільки буде задача номер ") + std::to_string(t) + "?";
        task.count = task.countLine = kVariants;
        for (int k = 1; k <= kVariants; ++k) task.variants[k] = cpText("Варіант відповіді ") + std::to_string(k);
        task.correct[1] = task.variants[1];
        task.items = 1;
        tasks.push_back(task);
    }
    Random random(1);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(cpText("Шістдесят завдань"), tasks, random, &bytes, &problem))
        throw std::runtime_error("the test cannot be written: " + problem.reason);
    return bytes;
}

// A test folder with `runs` runs: its monitoring file and a result file a run.
fs::path folderOf(int runs)
{
    static std::map<int, fs::path> made;
    if (const auto found = made.find(runs); found != made.end()) return found->second;
    const fs::path test = benchFolder() / std::to_string(runs);
    fs::create_directories(test);
    if (!files::writeAtomic(test / "test.txt", testFile())) throw std::runtime_error("cannot write test.txt");
    Text monitor;
    for (int run = 0; run < runs; ++run) {
        const std::string name = resultNameOf(run);
        for (int kind = 0; kind < 3; ++kind)
            for (int t = 0; t < kTasks; ++t) {
                TMonitorRecord r;
                const int wrong = right(run, t) ? 0 : 1;
                if (kind == 0) r.errors = wrong;
                if (kind == 1) r.guessableErrors = wrong;
                monitor += r.encode();
            }
        TMonitorRecord names;
        names.resultName = name;
        names.pupilName = cpText("Учень номер ") + std::to_string(run);
        monitor += names.encode();
        if (!files::writeAtomic(test / (name + ".rez"), resultFile(run, name)))
            throw std::runtime_error("cannot write a result");
    }
    if (!files::writeAtomic(test / "Monitor.dm", monitor)) throw std::runtime_error("cannot write Monitor.dm");
    made[runs] = test;
    return test;
}

// The reference: every byte the analysis reads, read.
void ReadTheFiles(benchmark::State& state)
{
    const int runs = static_cast<int>(state.range(0));
    const fs::path folder = folderOf(runs);
    for (auto _ : state) {
        std::size_t bytes = files::readFile(folder / "test.txt", {fileLimits::kTestFile, false}).bytes.size();
        bytes += files::readFile(folder / "Monitor.dm", {fileLimits::kRecordFile, false}).bytes.size();
        for (const std::string& file : files::regularFiles(folder))
            if (file.size() == 8 && file.substr(4) == ".rez")
                bytes += files::readFile(folder / file, {fileLimits::kResultFile, false}).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * runs);
    state.SetComplexityN(runs);
}

// What `sot-kit analyse` and the monitoring window do.
void AnalyseTheFolder(benchmark::State& state)
{
    const int runs = static_cast<int>(state.range(0));
    const fs::path folder = folderOf(runs);
    for (auto _ : state) {
        const AnalysisReading reading = readAnalysisInput(folder);
        const ItemAnalysis a = analyseItems(reading.input);
        if (a.runs != runs || a.tasks.size() != static_cast<std::size_t>(kTasks) || a.tasks[0].variants.size() != 4 ||
            *a.tasks[0].variants[0].chosen == 0)
            state.SkipWithError("the runs are not all counted");
        benchmark::DoNotOptimize(a.test.alpha);
    }
    state.SetItemsProcessed(state.iterations() * runs);
    state.SetComplexityN(runs);
}

// The figures alone, from rows already read.
void FiguresFromTheRows(benchmark::State& state)
{
    const int runs = static_cast<int>(state.range(0));
    const AnalysisInput input = readAnalysisInput(folderOf(runs)).input;
    for (auto _ : state) benchmark::DoNotOptimize(analyseItems(input).test.alpha);
    state.SetItemsProcessed(state.iterations() * runs);
    state.SetComplexityN(runs);
}

void runCounts(benchmark::internal::Benchmark* b)
{
    for (int runs = kMostRuns / 8; runs <= kMostRuns; runs *= 2) b->Arg(runs);
}

} // namespace

BENCHMARK(ReadTheFiles)->Apply(runCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(AnalyseTheFolder)->Apply(runCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(FiguresFromTheRows)->Apply(runCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> ratios;
    for (int runs = kMostRuns / 8; runs <= kMostRuns; runs *= 2) {
        const std::string n = '/' + std::to_string(runs);
        ratios.push_back({"AnalyseTheFolder" + n, "ReadTheFiles" + n});
        ratios.push_back({"FiguresFromTheRows" + n, "ReadTheFiles" + n});
    }
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(benchFolder(), ec);
}
