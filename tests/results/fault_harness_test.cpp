// The end of a run under the faults a school meets: a PC killed or switched
// off while it writes, a disk that fills up in the middle of a group, and
// the PCs of a whole class writing one shared results folder at once. After
// every fault the group files must read back whole, hold every run that was
// confirmed exactly once, and no reader may decode garbage.
#include "session/null_stage.h"
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kTasks = 8;
constexpr std::size_t kMonitorGroup = (3 * kTasks + 1) * 44;
constexpr std::size_t kGeneralGroup = (2 * kTasks + 1) * 140;
const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

// What one writer process confirmed: the pupil of each run whose files were
// all written, and the torn bytes its appends cut.
struct Confirmed {
    std::vector<std::string> pupils;
    std::uint64_t tornBytesCut = 0;
};

class FaultHarness : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.generalFileName = cpText("Журнал");
        std::filesystem::create_directories(dir / "REZULT");
    }
    std::filesystem::path monitorPath() const { return dir / "Base_U" / "Набір" / "Тест" / "Monitor.dm"; }
    std::filesystem::path generalPath() const { return dir / "REZULT" / "Журнал.Db"; }

    // One control-work run to its end, recorded; true when every file was written.
    bool recordOneRun(const std::string& pupil, std::uint64_t seed, const std::string& name,
                      std::uint64_t* tornBytesCut)
    {
        std::vector<TTestTask> tasks;
        for (int t = 1; t <= kTasks; ++t) tasks.push_back(singleChoice("Питання", {"так", "ні"}));
        auto p = openedTest(dir, TWorkMode::ControlWork, tasks);
        p->random.seed(seed);
        p->run.resultName = name;
        p->run.pupilName = pupil;
        for (int t = 1; t <= kTasks; ++t) judge(*p, t, static_cast<int>(seed % 2), "A");
        endRun(*p);
        NullPorts nulls;
        Stage screen = nulls.stage();
        RecordedMessages messages;
        const RecordOutcome out = recordFinishedRun(*p, screen, messages, options, kSaved);
        *tornBytesCut += out.tornBytesCut;
        return out.resultFileWritten && out.monitoringWritten && out.generalWritten;
    }

    // A writer process: records runs one after another, each confirmed on
    // the pipe as soon as its files are written, until it is killed or has
    // recorded `runs` of them.
    pid_t startWriter(const std::string& tag, int runs, int pipeEnd, const std::string& firstName = "")
    {
        return startChild([=, this] {
            std::uint64_t cut = 0;
            for (int r = 0; r < runs; ++r) {
                const std::string pupil = tag + "-" + std::to_string(r);
                std::uint64_t cutNow = 0;
                const std::uint64_t seed = std::hash<std::string>{}(pupil);
                if (!recordOneRun(pupil, seed, r == 0 ? firstName : "", &cutNow)) return 1;
                cut += cutNow;
                const std::string line = "run " + pupil + " " + std::to_string(cutNow) + "\n";
                if (::write(pipeEnd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
            }
            return 0;
        });
    }

    static Confirmed readConfirmations(int pipeEnd)
    {
        Confirmed c;
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeEnd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
        std::istringstream in(all);
        std::string word, pupil;
        std::uint64_t cut = 0;
        while (in >> word >> pupil >> cut) {
            c.pupils.push_back(pupil);
            c.tornBytesCut += cut;
        }
        return c;
    }

    // Reads both files as the program and the journal do. Fails the test on
    // a second torn piece, a run twice or a pupil no writer wrote; returns
    // the pupils of the whole groups and how many torn bytes were seen.
    struct Reading {
        std::multiset<std::string> monitorPupils, generalPupils;
        bool tornMonitor = false, tornGeneral = false;
    };
    Reading readBack(const std::set<std::string>& started) const
    {
        Reading r;
        const Text monitor = files::read(monitorPath()).value_or("");
        const MonitorReading m = readMonitorFile(monitor, kTasks);
        EXPECT_LT(monitor.size() - m.wholeBytes, kMonitorGroup) << "more than one torn group in Monitor.dm";
        r.tornMonitor = m.wholeBytes < monitor.size();
        for (const MonitorGroup& g : m.groups) r.monitorPupils.insert(g.pupilName);
        const Text general = files::read(generalPath()).value_or("");
        const GeneralResultsReading g = readGeneralResultsFile(general);
        EXPECT_LT(general.size() - g.wholeBytes, kGeneralGroup) << "more than one torn group in Журнал.Db";
        r.tornGeneral = g.wholeBytes < general.size();
        for (const GeneralResultGroup& group : g.groups) {
            r.generalPupils.insert(group.summary.pupilName);
            EXPECT_EQ(group.taskPercents.size(), static_cast<std::size_t>(kTasks));
        }
        for (const auto* pupils : {&r.monitorPupils, &r.generalPupils})
            for (const std::string& p : *pupils) {
                EXPECT_EQ(pupils->count(p), 1u) << p << " is kept twice";
                EXPECT_TRUE(started.count(p)) << "a group of garbage: " << p;
            }
        return r;
    }

    static void expectEachOnce(const std::vector<std::string>& confirmed, const Reading& r)
    {
        for (const std::string& p : confirmed) {
            EXPECT_EQ(r.monitorPupils.count(p), 1u) << p;
            EXPECT_EQ(r.generalPupils.count(p), 1u) << p;
        }
    }

    ResultOptions options;
};

TEST_F(FaultHarness, WritersKilledAtRandomPointsOfTheEndOfTheRun)
{
    constexpr int kKills = 200;
    constexpr int kRunsPerWriter = 60;
    std::mt19937 random(20250307);
    std::set<std::string> started;
    std::vector<std::string> confirmed;
    int tornSeen = 0;
    std::uint64_t tornBytesCut = 0;
    for (int k = 0; k < kKills; ++k) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const std::string tag = "k" + std::to_string(k);
        for (int r = 0; r < kRunsPerWriter; ++r) started.insert(tag + "-" + std::to_string(r));
        const pid_t writer = startWriter(tag, kRunsPerWriter, pipe[1]);
        ::close(pipe[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        ::kill(writer, SIGKILL);
        waitChild(writer);
        const Confirmed c = readConfirmations(pipe[0]);
        ::close(pipe[0]);
        confirmed.insert(confirmed.end(), c.pupils.begin(), c.pupils.end());
        tornBytesCut += c.tornBytesCut;
        const Reading r = readBack(started);
        tornSeen += r.tornMonitor + r.tornGeneral;
        expectEachOnce(confirmed, r);
        if (HasFailure()) break;
    }
    std::printf("kills: %d, runs confirmed: %zu, torn tails seen after a kill: %d, "
                "torn bytes cut by the next run: %llu\n",
                kKills, confirmed.size(), tornSeen, static_cast<unsigned long long>(tornBytesCut));
    EXPECT_GT(confirmed.size(), 0u);
}

TEST_F(FaultHarness, WritersEndedByAFullDiskInTheMiddleOfAGroup)
{
    constexpr int kRounds = 40;
    std::mt19937 random(7);
    std::set<std::string> started;
    std::vector<std::string> confirmed;
    int torn = 0, tornMonitor = 0, tornGeneral = 0;
    std::uint64_t tornBytesCut = 0;
    for (int k = 0; k < kRounds; ++k) {
        // A few whole runs, then one writer whose disk fills up part way
        // through one group file: with the default signal it dies there.
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const std::string tag = "f" + std::to_string(k);
        for (int r = 0; r < 3; ++r) started.insert(tag + "-" + std::to_string(r));
        ASSERT_EQ(waitChild(startWriter(tag, 2, pipe[1])), 0);
        const std::uint64_t monitor = std::filesystem::file_size(monitorPath());
        const std::uint64_t general = std::filesystem::file_size(generalPath());
        const bool tearGeneral = k % 2 == 1;
        const std::uint64_t limit =
            tearGeneral ? general + std::uniform_int_distribution<std::uint64_t>(1, kGeneralGroup - 1)(random)
                        : monitor + std::uniform_int_distribution<std::uint64_t>(1, kMonitorGroup - 1)(random);
        const pid_t dying = startChild([&, limit] {
            const rlimit r{limit, limit}, noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &r);
            std::uint64_t cut = 0;
            recordOneRun(tag + "-2", k, "", &cut);
            return 0;
        });
        EXPECT_EQ(waitChild(dying), -SIGXFSZ);
        ::close(pipe[1]);
        const Confirmed c = readConfirmations(pipe[0]);
        ::close(pipe[0]);
        confirmed.insert(confirmed.end(), c.pupils.begin(), c.pupils.end());
        tornBytesCut += c.tornBytesCut;
        const Reading r = readBack(started);
        EXPECT_TRUE(tearGeneral ? r.tornGeneral : r.tornMonitor);
        torn += r.tornMonitor + r.tornGeneral;
        tornMonitor += r.tornMonitor;
        tornGeneral += r.tornGeneral;
        expectEachOnce(confirmed, r);
        if (HasFailure()) break;
    }
    // One more writer after the last tear.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    started.insert("last-0");
    ASSERT_EQ(waitChild(startWriter("last", 1, pipe[1])), 0);
    ::close(pipe[1]);
    const Confirmed last = readConfirmations(pipe[0]);
    ::close(pipe[0]);
    confirmed.insert(confirmed.end(), last.pupils.begin(), last.pupils.end());
    tornBytesCut += last.tornBytesCut;
    const Reading r = readBack(started);
    EXPECT_FALSE(r.tornMonitor || r.tornGeneral);
    expectEachOnce(confirmed, r);
    EXPECT_EQ(r.generalPupils.size(), confirmed.size());
    EXPECT_GT(tornBytesCut, 0u);
    std::printf("file-size limit: %d writers ended in a group, torn tails found: %d (Monitor.dm %d, Журнал.Db %d), "
                "runs confirmed: %zu, torn bytes cut by the next run: %llu\n",
                kRounds, torn, tornMonitor, tornGeneral, confirmed.size(),
                static_cast<unsigned long long>(tornBytesCut));
}

TEST_F(FaultHarness, TwentyWritersOfOneSharedFolderAtOnce)
{
    constexpr int kWriters = 20;
    constexpr int kRuns = 10;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::set<std::string> started;
    std::vector<pid_t> writers;
    // Every writer starts with the same result name, as PCs that drew it
    // from the same folder listing would.
    for (int w = 0; w < kWriters; ++w) {
        const std::string tag = "w" + std::to_string(w);
        for (int r = 0; r < kRuns; ++r) started.insert(tag + "-" + std::to_string(r));
        writers.push_back(startWriter(tag, kRuns, pipe[1], "a123"));
    }
    ::close(pipe[1]);
    for (pid_t w : writers) EXPECT_EQ(waitChild(w), 0);
    const Confirmed c = readConfirmations(pipe[0]);
    ::close(pipe[0]);
    ASSERT_EQ(c.pupils.size(), static_cast<std::size_t>(kWriters * kRuns));
    const Reading r = readBack(started);
    EXPECT_FALSE(r.tornMonitor || r.tornGeneral);
    EXPECT_EQ(r.monitorPupils.size(), c.pupils.size());
    EXPECT_EQ(r.generalPupils.size(), c.pupils.size());
    expectEachOnce(c.pupils, r);
    // Every run has its own interactive result file; none was written over.
    std::set<std::string> pupilsOfResultFiles;
    for (const std::string& name : files::regularFiles(monitorPath().parent_path())) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".rez") continue;
        const auto lines = linesOf(files::read(monitorPath().parent_path() / name).value());
        ASSERT_GE(lines.size(), 12u);
        EXPECT_TRUE(pupilsOfResultFiles.insert(lines[11]).second) << name;
    }
    EXPECT_EQ(pupilsOfResultFiles.size(), c.pupils.size());
}

} // namespace
