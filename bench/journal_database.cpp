// The results database beside the text files it replaces: keeping one
// message in SQLite (each commit on the disk before the sender is told)
// against appending its row to a file, and the board's list of 10,000 runs
// as JSON (read from the database, and written alone) against copying the
// same number of bytes. A board that answered slower than the page asks
// would fall behind the class.
#include "board_text.h"
#include "ratio_report.h"
#include "results_database.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <QCoreApplication>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 10000;

// Message k is twenty CRLF-ended lines in code page 1251. The name on the first line wraps after
// 899 messages: k = 0 and k = 899 both give m100. The third line (60 against 959) and the pupil's
// number still differ, so no two values of k give the same text.
Text messageOf(int k)
{
    Text m;
    // A braced list in a range-for needs one type for all its elements, so the bare literals are
    // wrapped in std::string to match the concatenated ones.
    for (const std::string& line :
         {"m" + std::to_string(100 + k % 899), std::string("S07"), std::to_string(60 + k), std::string("10:00:00"),
          std::string("4"), std::string("0"), std::string("1"), "Учень " + std::to_string(k),
          "10-" + std::to_string(k % 4), std::string("21.12.26"), std::string("Дроби"), std::string("80"),
          std::string("96"), std::string("3"), std::string("100"), std::string("60"), std::string("80"),
          std::string("A"), std::string("AC"), std::string("ВГБА")})
        m += cp1251::fromUtf8(line) + "\r\n";
    return m;
}

// The process id keeps two benchmarks running at once apart, and the tag does the same for the
// cases of one run. Whatever an earlier process with the same id left behind is deleted first, so
// each case starts from an empty folder.
fs::path freshFolder(const char* tag)
{
    const fs::path folder = fs::temp_directory_path() / ("bench-journal-db-" + std::string(tag) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The pointer is never null: when the database does not open, the reason goes to stderr and the
// object is returned all the same.
std::unique_ptr<ResultsDatabase> databaseIn(const fs::path& folder)
{
    DatabaseTarget target;
    target.file = QString::fromStdString((folder / "journal.sqlite").string());
    auto d = std::make_unique<ResultsDatabase>(target);
    if (!d->open()) std::fprintf(stderr, "%s\n", qPrintable(d->error()));
    return d;
}

void AppendLine(benchmark::State& state)
{
    const fs::path folder = freshFolder("line");
    int k = 0;
    // Building the message is timed here and in KeepInSqlite alike, so it weighs on both sides of
    // the ratio. Message 0 is 103 bytes long, so the limit of 200 cuts nothing and the whole
    // message is appended as the row.
    for (auto _ : state) files::appendGroup(folder / "journal.csv", messageOf(k++).substr(0, 200) + "\r\n");
    fs::remove_all(folder);
}

// The counter never repeats a message within the case, so each pass has to store a new one. An
// outcome other than Stored marks the case as failed, which keeps a quick refusal from passing for
// a quick store.
void KeepInSqlite(benchmark::State& state)
{
    const fs::path folder = freshFolder("keep");
    auto d = databaseIn(folder);
    int k = 0;
    for (auto _ : state)
        if (d->keep(messageOf(k++), "127.0.0.1", "2026-12-21T10:00:00").kind != StoreOutcome::Kind::Stored)
            state.SkipWithError("not kept");
    // The database object goes before its folder, so the file is not deleted while the object
    // still exists.
    d.reset();
    fs::remove_all(folder);
}

// A day of 10,000 runs, all arrived today.
struct Day {
    Day() : folder(freshFolder("day")), database(databaseIn(folder))
    {
        for (int k = 0; k < kRuns; ++k) database->keep(messageOf(k), "127.0.0.1", "2026-12-21T10:00:00");
        RunFilter f;
        // The filter names the day of the arrival time given to keep above, so it selects by
        // arrival and not by the date written inside the message.
        f.receivedOn = "2026-12-21";
        runs = *database->runs(f, false);
    }
    ~Day()
    {
        database.reset();
        fs::remove_all(folder);
    }
    // The folder must stay declared before the database: members are initialised in this order,
    // and the database is opened inside the folder.
    fs::path folder;
    std::unique_ptr<ResultsDatabase> database;
    std::vector<BoardRun> runs;
};

// The day is filled on the first call and shared by the three board cases. Each calls this ahead
// of its timed loop, so the 10,000 commits stay out of the figures whichever case runs first.
Day& day()
{
    static Day d;
    return d;
}

void BoardJsonFromDatabase(benchmark::State& state)
{
    RunFilter f;
    f.receivedOn = "2026-12-21";
    ResultsDatabase& database = *day().database;
    for (auto _ : state) {
        const auto runs = database.runs(f, false);
        benchmark::DoNotOptimize(runsJson(*runs));
    }
}

void BoardJsonAlone(benchmark::State& state)
{
    const std::vector<BoardRun>& runs = day().runs;
    for (auto _ : state) benchmark::DoNotOptimize(runsJson(runs));
}

void CopySameBytes(benchmark::State& state)
{
    // The copied text is the very JSON of the day's runs, so the reference moves as many bytes as
    // the board's answer holds.
    const std::string json = runsJson(day().runs);
    std::string copy(json.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), json.data(), json.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK(AppendLine)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(KeepInSqlite)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BoardJsonFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BoardJsonAlone)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CopySameBytes)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A fixed iteration count becomes part of a case's reported name, so these strings must change
    // together with the Iterations calls above.
    RatioReporter reporter({{"KeepInSqlite/iterations:2000", "AppendLine/iterations:2000"},
                            {"BoardJsonFromDatabase/iterations:20", "CopySameBytes/iterations:20"},
                            {"BoardJsonAlone/iterations:20", "CopySameBytes/iterations:20"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
