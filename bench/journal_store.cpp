// The journal receiver's store over a long day: keeping messages 1 to 1,000
// into an empty journal against keeping messages 9,001 to 10,000 into one
// that already holds 9,000, each against the bare writes the store cannot do
// without (the message file replaced atomically, its row appended), all in
// the same run. A store that looked through its folders for every message
// would grow slower with the day; one with an index stays level.
#include "journal_store.h"
#include "ratio_report.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kMeasured = 1000;
constexpr int kAlready = 9000;

Text messageOf(int k)
{
    Text m;
    const std::string name = std::string(1, static_cast<char>('a' + k / 899 % 23)) + std::to_string(100 + k % 899);
    for (const std::string& line : {name, std::string("S00"), std::string("75"), std::string("09:05:00"),
                                    std::string("2"), std::string("0"), std::string("1"),
                                    "Учень " + std::to_string(k), std::string("10-А"), std::string("07.03.25"),
                                    std::string("Дроби"), std::string("80"), std::string("96"), std::string("2"),
                                    std::string("100"), std::string("60"), std::string("A"), std::string("AC")})
        m += cp1251::fromUtf8(line) + "\r\n";
    return m;
}

fs::path freshFolder(const char* tag)
{
    const std::string name = "bench-journal-" + std::string(tag) + "-" + std::to_string(::getpid());
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A journal as a day of 9,000 messages leaves it, laid down without the store.
void fillDay(const fs::path& folder)
{
    fs::create_directories(folder / "messages");
    std::ofstream csv(folder / "journal.csv", std::ios::binary);
    csv << "heading\r\n";
    for (int k = 0; k < kAlready; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.txt", k + 1);
        std::ofstream(folder / "messages" / name, std::ios::binary) << messageOf(k);
        csv << "row " << k << "\r\n";
    }
}

void BareWrites(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bare");
        fs::create_directories(folder / "messages");
        state.ResumeTiming();
        for (int k = 0; k < kMeasured; ++k) {
            const Text m = messageOf(k);
            files::writeAtomic(folder / "messages" / (std::to_string(k + 1) + ".txt"), m);
            files::appendGroup(folder / "journal.csv", m.substr(0, 400) + "\r\n");
        }
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}

void StoreFirstThousand(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("first");
        JournalStore store(folder);
        state.ResumeTiming();
        for (int k = 0; k < kMeasured; ++k) store.keep(messageOf(k), "127.0.0.1", "2025-03-07T09:05:00");
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}

void StoreTenthThousand(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("tenth");
        fillDay(folder);
        JournalStore store(folder);
        state.ResumeTiming();
        for (int k = kAlready; k < kAlready + kMeasured; ++k)
            store.keep(messageOf(k), "127.0.0.1", "2025-03-07T09:05:00");
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}

BENCHMARK(BareWrites)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(StoreFirstThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(StoreTenthThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string bare = "BareWrites/iterations:1/repeats:3";
    const std::string first = "StoreFirstThousand/iterations:1/repeats:3";
    const std::string tenth = "StoreTenthThousand/iterations:1/repeats:3";
    RatioReporter reporter({{first, bare}, {tenth, bare}, {tenth, first}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
