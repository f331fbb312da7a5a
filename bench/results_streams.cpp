// A school's years of results through the kit: `sot-kit export` (CSV and
// JSON) and `sot-kit charts --json` over an installation whose general
// results file and monitoring file hold 10,000 and 100,000 runs of a
// 20-task test. Each verb runs as its own process, as a teacher runs it;
// its time is the wall clock and its peak memory the system's (wait4). The
// reference is a plain read of the same files (`cat` to /dev/null) in the
// same run, and the ratio of the 100,000-run time to the 10,000-run time
// shows whether the time grows linearly with the runs.
//
//   bench_results_streams   SOT_BENCH_KIT=FILE: another build of the kit (an earlier one, side by side)
//                           SOT_BENCH_KEEP=1: leave the installations in the temporary folder
#include "ratio_report.h"

#include "content/test_file_writer.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "results/result_values.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTasks = 20;
const char* const kSet = "Набір";
const char* const kTest = "Тест 20";

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "bench_results_streams: %s\n", why.c_str());
    std::exit(1);
}

std::string kit()
{
    const char* other = std::getenv("SOT_BENCH_KIT");
    return other && *other ? other : SOT_KIT;
}

TTestTask choiceTask(int t)
{
    TTestTask task;
    task.format = TTaskFormat::SingleChoice;
    task.text = cpText("Завдання " + std::to_string(t));
    task.count = task.countLine = 4;
    for (int k = 1; k <= 4; ++k) task.variants[static_cast<std::size_t>(k)] = cpText(std::to_string(t + k));
    task.correct[1] = task.variants[1];
    task.items = 1;
    return task;
}

// Run k of a class of pupils: a result name among those kept in the test
// folder, a name, and answers that differ from run to run.
Text generalGroup(int k)
{
    TGeneralResultRecord s;
    s.resultName = scramble(cpText("K" + std::to_string(100 + k % 200)));
    s.code = cpText("Мова-1");
    s.elapsedSeconds = 600 + k % 300;
    s.time = cpText("10:15:00");
    s.mode = 2;
    s.pupilName = cpText("Учень " + std::to_string(k % 900));
    s.pupilClass = cpText("7-А");
    s.date = cpText("05.10.26");
    s.testName = cpText(kTest);
    s.success = 50 + k % 50;
    s.score = 60 + k % 60;
    s.taskCount = kTasks;
    Text group = s.encodeSummary();
    for (int t = 0; t < kTasks; ++t) group += TGeneralResultRecord::encodeTaskPercent((k + 7 * t) % 101);
    for (int t = 0; t < kTasks; ++t) group += TGeneralResultRecord::encodeAnswer(cpText(std::string(1, char('A' + (k + t) % 4))));
    return group;
}

Text monitorGroup(int k)
{
    Text group;
    for (int part = 0; part < 3; ++part)
        for (int t = 0; t < kTasks; ++t) {
            TMonitorRecord r;
            if (part == 0) r.errors = (k + t) % 3 == 0;
            if (part == 2) r.countedItems = 1;
            group += r.encode();
        }
    TMonitorRecord name;
    name.resultName = cpText("K" + std::to_string(100 + k % 200));
    name.pupilName = cpText("Учень " + std::to_string(k % 900));
    group += name.encode();
    return group;
}

struct Installation {
    fs::path folder, general, monitor;
};

// Written in pieces: the files are far larger than anything to build in memory.
Installation install(int runs)
{
    Installation in;
    in.folder = fs::temp_directory_path() / ("sot-bench-results-" + std::to_string(getpid()) + "-" + std::to_string(runs));
    fs::remove_all(in.folder);
    const fs::path test = in.folder / "Base_U" / kSet / kTest;
    fs::create_directories(test);
    fs::create_directories(in.folder / "REZULT");
    std::vector<TTestTask> tasks;
    for (int t = 1; t <= kTasks; ++t) tasks.push_back(choiceTask(t));
    Random random(5);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(cpText(kTest), tasks, random, &bytes, &problem) || !files::writeAtomic(test / "test.txt", bytes))
        fail("cannot write the test");
    writeTestSettings(test, TTestSettings::defaults(kTasks, 0), kTasks);
    // The runs the charts count: those whose result file lies in the test folder.
    for (int k = 0; k < 200; ++k) std::ofstream(test / ("K" + std::to_string(100 + k) + ".rez"));
    in.general = in.folder / "REZULT" / "Журнал.Db";
    in.monitor = test / "Monitor.dm";
    std::ofstream general(in.general, std::ios::binary), monitor(in.monitor, std::ios::binary);
    for (int k = 0; k < runs; ++k) {
        const Text g = generalGroup(k), m = monitorGroup(k);
        general.write(g.data(), static_cast<std::streamsize>(g.size()));
        monitor.write(m.data(), static_cast<std::streamsize>(m.size()));
    }
    if (!general || !monitor) fail("cannot write the results files");
    return in;
}

struct Ran {
    double seconds = 0, peakMiB = 0;
};

Ran run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fail("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Ran r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args[0] + " " + args[1] + " failed");
    return r;
}

std::map<int, Installation>& installations()
{
    static std::map<int, Installation> all;
    return all;
}

const Installation& installed(int runs)
{
    auto& all = installations();
    if (!all.count(runs)) all[runs] = install(runs);
    return all[runs];
}

void measure(benchmark::State& state, const std::function<std::vector<std::string>(const Installation&)>& command)
{
    const Installation& in = installed(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        const Ran r = run(command(in));
        peak = std::max(peak, r.peakMiB);
        state.SetIterationTime(r.seconds);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["runs"] = static_cast<double>(state.range(0));
}

void BM_ReadTheFiles(benchmark::State& state)
{
    measure(state, [](const Installation& in) {
        return std::vector<std::string>{"cat", in.general.string(), in.monitor.string()};
    });
}

void BM_ExportCsv(benchmark::State& state)
{
    measure(state, [](const Installation& in) { return std::vector<std::string>{kit(), "export", in.folder.string(), "--csv"}; });
}

void BM_ExportJson(benchmark::State& state)
{
    measure(state, [](const Installation& in) { return std::vector<std::string>{kit(), "export", in.folder.string(), "--json"}; });
}

void BM_ChartsJson(benchmark::State& state)
{
    measure(state, [](const Installation& in) {
        return std::vector<std::string>{kit(), "charts", in.folder.string(), kSet, kTest, "--json"};
    });
}

BENCHMARK(BM_ReadTheFiles)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartsJson)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

std::string named(const char* benchmark, int runs)
{
    return std::string(benchmark) + "/" + std::to_string(runs) + "/iterations:3/manual_time";
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> ratios;
    for (const char* b : {"BM_ExportCsv", "BM_ExportJson", "BM_ChartsJson"}) {
        for (int runs : {10000, 100000}) ratios.emplace_back(named(b, runs), named("BM_ReadTheFiles", runs));
        ratios.emplace_back(named(b, 100000), named(b, 10000));
    }
    ratios.emplace_back(named("BM_ReadTheFiles", 100000), named("BM_ReadTheFiles", 10000));
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    for (const auto& [runs, in] : installations())
        if (!std::getenv("SOT_BENCH_KEEP")) fs::remove_all(in.folder, ec);
        else std::printf("kept %s\n", in.folder.c_str());
    return 0;
}
