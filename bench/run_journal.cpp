// The run journal: what keeping one act costs (the line appended and synced
// to the disk) against a bare append of the same line with and without its
// sync, and rebuilding a whole 60-task run from its journal (goal: under
// 50 ms) against running the same run on the manual clock.
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/format_modules.h"
#include "formats/test_file.h"
#include "ratio_report.h"
#include "run/run_engine.h"
#include "run/run_journal.h"
#include "run/run_replay.h"
#include "session/manual_clock.h"
#include "session/null_stage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps simultaneous runs of the benchmark apart. The folder is made on
// first use and main deletes it at the end.
fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("sot-bench-journal-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

const std::string kActLine = "a 123456 5 3 0 -\n";

// Starting and closing the journal stay outside the loop, so only the handling of an act is timed.
void KeepOneAct(benchmark::State& state)
{
    Program p;
    p.sets.testFolder = benchFolder();
    RunJournalFile journal;
    journal.runStarted(p);
    const PupilAct act{ActKind::WindowClick, 3, 0, {}};
    std::int64_t ms = 0;
    // The time is raised before it is passed: the first act is stamped 1000, the second 2000, and
    // no two acts share a time.
    for (auto _ : state) journal.actHandled(act, ms += 1000);
    journal.runClosed();
}

void BareAppend(benchmark::State& state, bool sync)
{
    const fs::path path = benchFolder() / "bare.txt";
    // Truncation gives each call an empty file, while append mode puts every write at its end, so
    // the file grows by 17 bytes per iteration.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    for (auto _ : state) {
        benchmark::DoNotOptimize(::write(fd, kActLine.data(), kActLine.size()));
        // fdatasync waits for the data and the new file length to reach the disk, but may leave
        // out times that are not needed to read the file back.
        if (sync) ::fdatasync(fd);
    }
    ::close(fd);
    fs::remove(path);
}

void BareAppendAndSync(benchmark::State& state) { BareAppend(state, true); }
void BareAppendOnly(benchmark::State& state) { BareAppend(state, false); }

// A program folder holding one test of 60 single-choice tasks.
fs::path sixtyTaskInstallation()
{
    // Written once and shared by every BenchRun. If the initialiser throws, the static stays unset
    // and the next call tries again.
    static const fs::path folder = [] {
        const fs::path program = benchFolder() / "school";
        const fs::path test = program / "Base_U" / "Set" / "Test";
        fs::create_directories(test);
        std::vector<TTestTask> tasks;
        for (int n = 1; n <= 60; ++n) {
            TTestTask t;
            t.format = TTaskFormat::SingleChoice;
            t.text = cpText("Завдання " + std::to_string(n));
            t.count = t.countLine = 4;
            // The variants are multiples of the task number, so they always differ: task 7 offers
            // 7, 14, 21 and 28, with 7 correct.
            for (int k = 1; k <= 4; ++k) t.variants[static_cast<std::size_t>(k)] = cpText(std::to_string(k * n));
            t.correct[1] = t.variants[1];
            t.correctCount = t.items = 1;
            tasks.push_back(t);
        }
        Random random(5);
        Text bytes;
        WriteProblem problem;
        // The file is saved only if the test was encoded; either failure stops the benchmark, as
        // there would be nothing to run.
        if (!writeTestFile(cpText("Тест"), tasks, random, &bytes, &problem) ||
            !files::writeAtomic(test / "test.txt", bytes))
            throw std::runtime_error("the bench test cannot be written");
        return program;
    }();
    return folder;
}

// One run: the engine, null screen, manual clock, a journal in memory.
struct BenchRun {
    BenchRun() : stage(nulls.stage()), engine(program, stage, clock, formats)
    {
        program.programFolder = sixtyTaskInstallation();
        program.sets.setName = "Set";
        // With reseeding off and a fixed seed, each BenchRun starts from the same random state, so
        // an original and its replay can be compared.
        program.reseedEachRun = false;
        program.random.seed(9);
        program.settings.timeLimit = 90;
        clock.attach(engine);
        engine.setJournal(&journal);
    }

    void settle() { clock.settle(); }

    // Every task answered by the window holding letter A, ten seconds each.
    void runToTheEnd()
    {
        engine.openTest("Test");
        settle();
        // A test without settings asks for the card; this pupil is registered.
        program.settings.personification = false;
        engine.act({ActKind::Ok, 0, 0, {}});
        settle();
        // The loop ends when the position leaves 1 to taskCount, so it depends on the Ok below to
        // move the run on.
        while (program.run.position >= 1 && program.run.position <= program.taskCount()) {
            clock.advance(10000);
            const TTestTask& t = program.currentTask();
            // The letter belongs to a window and the click takes the window's number: if
            // letters[3] is 'A', window 3 is clicked.
            for (int k = 1; k <= t.count; ++k)
                if (t.letters[static_cast<std::size_t>(k)] == 'A') engine.act({ActKind::WindowClick, k, 0, {}});
            engine.act({ActKind::Ok, 0, 0, {}});
            settle();
        }
    }

    // Members are initialised in this order, whatever the constructor's list says. The engine
    // takes the program, stage, clock and formats, so it must come after them.
    Program program;
    NullPorts nulls;
    Stage stage;
    ManualClock clock;
    FormatModules formats;
    RunEngine engine;
    MemoryJournal journal;
};

// Building the BenchRun is timed here and in the replay alike, so their ratio compares equal work
// around the run itself.
void RunSixtyTasks(benchmark::State& state)
{
    for (auto _ : state) {
        BenchRun run;
        run.runToTheEnd();
        benchmark::DoNotOptimize(run.program.run.itemsCounted);
    }
}

void ReplaySixtyTasks(benchmark::State& state)
{
    BenchRun original;
    original.runToTheEnd();
    // Each task carries one item, so a fully answered run counts 60. Anything less would make the
    // replay time meaningless, and the error keeps the loop from running.
    if (original.program.run.itemsCounted != 60) state.SkipWithError("the run to replay did not answer its tasks");
    const RunJournalData journal = original.journal.data;
    for (auto _ : state) {
        BenchRun again;
        // The constructor attached a journal; it is detached so that the replay does not record
        // itself while being timed.
        again.engine.setJournal(nullptr);
        const ReplayResult r = replayRun(again.engine, again.program, again.clock, &again.clock, journal);
        // A fast but wrong replay must not pass as a result, so each one has to succeed and count
        // as many items as the original.
        if (!r.ok || again.program.run.itemsCounted != original.program.run.itemsCounted)
            state.SkipWithError("the replay does not give the run back");
    }
    state.counters["events"] = static_cast<double>(journal.events.size());
}

} // namespace

BENCHMARK(KeepOneAct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareAppendAndSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareAppendOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunSixtyTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaySixtyTasks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names must equal the registered ones exactly, since a pair with an unknown name is left
    // out of the ratios without a message.
    RatioReporter reporter({{"KeepOneAct", "BareAppendAndSync"},
                            {"KeepOneAct", "BareAppendOnly"},
                            {"ReplaySixtyTasks", "RunSixtyTasks"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    // Removes the bare file's folder and the 60-task installation inside it. The error_code form
    // reports failure without throwing.
    fs::remove_all(benchFolder(), ec);
}
