// How fast sot-journal takes a class's messages over real sockets, against a
// server that only reads and discards the same messages, in the same run:
// one sender and ten senders at once, into SQLite and into a PostgreSQL of
// the benchmark's own that keeps every commit on the disk. Each sender
// delivers as the program does: connect, write, half-close, wait for the
// journal's close. A second reference also syncs what it read to a file
// before it closes (one sync for all the connections that ended together):
// the least any server does that confirms only what a power cut keeps.
// And the board's /api/runs over a day of 10,000 runs, alone and while ten
// senders deliver runs of another day, with the senders' rate meanwhile.
// The ratios printed are rates: the journal's messages per second over a
// reference's (goal: at least 0.5 of the discard server), and the board's
// under load over the board's alone; the median's, then the fastest
// repetitions' and the slowest ones'. The repetitions of all the cases run
// interleaved in a random order, so that what else the machine does at one
// moment weighs on every case alike. Where the files go (TMPDIR) is where
// the journal's database and the references' file are: a disk, or a tmpfs
// to see the receiver's own work without the disk's syncs.
#include "postgres_server.h"
#include "ratio_report.h"
#include "receiver_process.h"
#include "results_database.h"
#include "support/journal_process.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kMessagesPerRound = 2000;

std::atomic<int> nextMessage{0};

// A message of a three-task run, new every time, saved today or on another day.
Text freshMessage(bool today = true)
{
    const int k = ++nextMessage;
    return journalMessage(k, "Учень " + std::to_string(k % 300), "8-" + std::to_string(k % 4), "Дроби",
                          {100, k % 2 ? 50 : 0, 100}, 80, today ? std::string() : "01.09.26");
}

// Reads every connection to its end and closes it: what any receiver must do
// at least. With `sync`, what the connections that ended together sent is
// first appended to a file and synced, in one go.
class DiscardServer {
public:
    explicit DiscardServer(const QString& syncFile = {})
    {
        if (!syncFile.isEmpty()) file_ = ::open(syncFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
        const int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listen_, SOMAXCONN);
        socklen_t size = sizeof at;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~DiscardServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listen_);
        if (file_ >= 0) ::close(file_);
    }
    quint16 port() const { return port_; }

private:
    void run()
    {
        const int poll = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event e{EPOLLIN, {}};
        e.data.fd = listen_;
        ::epoll_ctl(poll, EPOLL_CTL_ADD, listen_, &e);
        epoll_event ready[64];
        char buf[16384];
        std::map<int, std::string> read;
        while (!stop_) {
            const int n = ::epoll_wait(poll, ready, 64, 50);
            std::string kept;
            std::vector<int> ended;
            for (int i = 0; i < n; ++i) {
                const int fd = ready[i].data.fd;
                if (fd == listen_) {
                    for (int c; (c = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                        epoll_event in{EPOLLIN, {}};
                        in.data.fd = c;
                        ::epoll_ctl(poll, EPOLL_CTL_ADD, c, &in);
                    }
                    continue;
                }
                ssize_t got = 0;
                while ((got = ::recv(fd, buf, sizeof buf, 0)) > 0)
                    if (file_ >= 0) read[fd].append(buf, static_cast<std::size_t>(got));
                if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::epoll_ctl(poll, EPOLL_CTL_DEL, fd, nullptr);
                    kept += read[fd];
                    read.erase(fd);
                    ended.push_back(fd);
                }
            }
            if (file_ >= 0 && !ended.empty()) {
                if (::write(file_, kept.data(), kept.size()) < 0) std::perror("discard server");
                ::fdatasync(file_);
            }
            for (int fd : ended) ::close(fd);
        }
        ::close(poll);
    }
    int listen_ = -1;
    int file_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// `senders` threads deliver kMessagesPerRound messages between them; false when one was not confirmed.
bool deliverRound(quint16 port, int senders, bool today = true)
{
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    const int each = kMessagesPerRound / senders;
    for (int s = 0; s < senders; ++s)
        threads.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                if (deliver(port, freshMessage(today)) != Delivery::Confirmed) ++lost;
        });
    for (auto& t : threads) t.join();
    return lost == 0;
}

void reportRate(benchmark::State& state)
{
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(kMessagesPerRound) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + "/bench-journal-ingest-XXXXXX");
    return dir;
}

void Discard(benchmark::State& state)
{
    DiscardServer server;
    for (auto _ : state)
        if (!deliverRound(server.port(), static_cast<int>(state.range(0)))) state.SkipWithError("not read");
    reportRate(state);
}

void DiscardAndSync(benchmark::State& state)
{
    DiscardServer server(scratch().filePath("synced.txt"));
    for (auto _ : state)
        if (!deliverRound(server.port(), static_cast<int>(state.range(0)))) state.SkipWithError("not read");
    reportRate(state);
}

PostgresServer& postgres()
{
    static PostgresServer server(true);
    return server;
}

// A receiver into a fresh SQLite file, or into the benchmark's PostgreSQL.
std::unique_ptr<ReceiverProcess> receiver(bool pg, const QString& tag, QStringList extra = {})
{
    QStringList args = {"--port", "0", "--listen", "127.0.0.1"};
    if (pg) args << "--db" << postgres().url();
    else args << "--db" << scratch().filePath(tag + ".sqlite");
    auto r = std::make_unique<ReceiverProcess>(args + extra);
    if (!r->start()) {
        std::fprintf(stderr, "the receiver did not start: %s\n", qPrintable(r->errors()));
        return nullptr;
    }
    return r;
}

void Journal(benchmark::State& state, bool pg)
{
    if (pg && !postgres().problem().isEmpty()) {
        state.SkipWithError(qPrintable(postgres().problem()));
        return;
    }
    const int senders = static_cast<int>(state.range(0));
    auto r = receiver(pg, QString("ingest-%1").arg(senders));
    if (!r) {
        state.SkipWithError("no receiver");
        return;
    }
    for (auto _ : state)
        if (!deliverRound(r->port(), senders)) state.SkipWithError("a message was not confirmed");
    reportRate(state);
}

void JournalSQLite(benchmark::State& state) { Journal(state, false); }
void JournalPostgreSQL(benchmark::State& state) { Journal(state, true); }

// A day of 10,000 runs, saved today, and a receiver with its board on it.
struct Day {
    Day()
    {
        const QString file = scratch().filePath("day.sqlite");
        DatabaseTarget target;
        target.file = file;
        {
            ResultsDatabase d(target);
            d.open();
            std::vector<IncomingMessage> batch;
            for (int k = 0; k < 10000; ++k) {
                batch.push_back({freshMessage(), "127.0.0.1", QDate::currentDate().toString(Qt::ISODate).toStdString()});
                if (batch.size() == 500) {
                    d.keepAll(batch);
                    batch.clear();
                }
            }
        }
        journal = std::make_unique<ReceiverProcess>(QStringList{"--port", "0", "--listen", "127.0.0.1", "--http", "0",
                                                                "--db", file});
        if (!journal->start()) journal.reset();
    }
    std::unique_ptr<ReceiverProcess> journal;
};

Day& day()
{
    static Day d;
    return d;
}

// The whole of today's list, as a board opened afresh asks for it; its size in bytes.
std::size_t fetchTodaysRuns(quint16 port)
{
    const QByteArray answer = exchange(connectFrom("127.0.0.1", port, "127.0.0.1", 10000),
                                       "GET /api/runs HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                                           "\r\nConnection: close\r\n\r\n");
    return answer.startsWith("HTTP/1.1 200") ? static_cast<std::size_t>(answer.size()) : 0;
}

void BoardRuns(benchmark::State& state)
{
    if (!day().journal) {
        state.SkipWithError("no receiver");
        return;
    }
    const quint16 board = day().journal->boardPort();
    std::atomic<bool> stop{false};
    std::thread load;
    // Ten senders deliver all the while, runs of another day: the list stays at 10,000.
    if (state.range(0) > 0)
        load = std::thread([&] {
            while (!stop) deliverRound(day().journal->port(), 10, false);
        });
    std::size_t bytes = 0;
    for (auto _ : state)
        if ((bytes = fetchTodaysRuns(board)) == 0) state.SkipWithError("the board did not answer");
    stop = true;
    if (load.joinable()) load.join();
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The senders' rate while a board is opened afresh again and again.
void JournalWhileTheBoardIsRead(benchmark::State& state)
{
    if (!day().journal) {
        state.SkipWithError("no receiver");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) fetchTodaysRuns(day().journal->boardPort());
    });
    for (auto _ : state)
        if (!deliverRound(day().journal->port(), 10, false)) state.SkipWithError("a message was not confirmed");
    stop = true;
    reader.join();
    reportRate(state);
}

void minMax(benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The ratios of the medians, and beside them those of the fastest and of the slowest repetitions.
class IngestReporter : public RatioReporter {
public:
    explicit IngestReporter(std::vector<std::pair<std::string, std::string>> ratios)
        : RatioReporter(ratios), ratios_(std::move(ratios))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "min" || run.aggregate_name == "max"))
                (run.aggregate_name == "min" ? fastest_ : slowest_)[run.run_name.str()] = run.GetAdjustedRealTime();
        RatioReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        RatioReporter::Finalize();
        std::printf("\nratios of the fastest / of the slowest repetitions\n");
        for (const auto& [measured, reference] : ratios_) {
            const auto ratio = [&](const std::map<std::string, double>& times) {
                const auto m = times.find(measured), r = times.find(reference);
                return m == times.end() || r == times.end() || r->second <= 0 ? -1.0 : m->second / r->second;
            };
            if (ratio(fastest_) < 0) continue;
            std::printf("  %-34s / %-34s = %.2f / %.2f\n", measured.c_str(), reference.c_str(), ratio(fastest_),
                        ratio(slowest_));
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> ratios_;
    std::map<std::string, double> fastest_, slowest_;
};

} // namespace

BENCHMARK(Discard)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime()->Apply(minMax);
BENCHMARK(DiscardAndSync)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime()->Apply(minMax);
BENCHMARK(JournalSQLite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime()->Apply(minMax);
BENCHMARK(JournalPostgreSQL)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime()->Apply(minMax);
BENCHMARK(BoardRuns)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->UseRealTime()->Apply(minMax);
BENCHMARK(JournalWhileTheBoardIsRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime()->Apply(minMax);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Each pair as (reference, measured) of times: the quotient is the measured case's rate over the reference's.
    const std::string r = "/iterations:1/repeats:7/real_time";
    const std::string b = "/iterations:10/repeats:7/real_time";
    IngestReporter reporter({{"Discard/1" + r, "JournalSQLite/1" + r},
                            {"Discard/10" + r, "JournalSQLite/10" + r},
                            {"Discard/1" + r, "JournalPostgreSQL/1" + r},
                            {"Discard/10" + r, "JournalPostgreSQL/10" + r},
                            {"Discard/1" + r, "DiscardAndSync/1" + r},
                            {"Discard/10" + r, "DiscardAndSync/10" + r},
                            {"DiscardAndSync/1" + r, "JournalSQLite/1" + r},
                            {"DiscardAndSync/10" + r, "JournalSQLite/10" + r},
                            {"DiscardAndSync/1" + r, "JournalPostgreSQL/1" + r},
                            {"DiscardAndSync/10" + r, "JournalPostgreSQL/10" + r},
                            {"BoardRuns/0" + b, "BoardRuns/10" + b},
                            {"JournalSQLite/10" + r, "JournalWhileTheBoardIsRead" + r}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
