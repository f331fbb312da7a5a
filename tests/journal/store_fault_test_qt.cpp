// The journal's store failing while a class's runs stream in: a PostgreSQL
// server stopped and started again, the SQLite file made unwritable, the
// disk full. The journal confirms nothing it did not keep, says why, goes on
// running, and takes the runs again once the store is back; the pupils'
// outboxes deliver the rest, and every run is kept exactly once.
#include "postgres_server.h"
#include "pupil_pc.h"
#include "receiver_process.h"
#include "results_database.h"
#include "support/immutable_flag.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;

// Result name -> how many times the database holds it.
std::map<std::string, int> keptRuns(const QString& url)
{
    DatabaseTarget target;
    QString why;
    std::map<std::string, int> kept;
    if (!parseDatabaseUrl(url, &target, &why)) return kept;
    ResultsDatabase d(target);
    if (!d.open()) return kept;
    for (const BoardRun& r : d.runs({}, false).value_or(std::vector<BoardRun>{})) ++kept[r.result];
    return kept;
}

struct Stream {
    int runs = 0;
    std::size_t mostWaiting = 0; // runs left in the outboxes while the store was away
};

// Five pupils' PCs finish a run every 60 ms in turn for three seconds; the
// store breaks after 0.7 s and is mended after 1.9 s. Then every outbox is
// waited for.
Stream streamThroughAFault(const fs::path& dir, quint16 port, const std::function<void()>& breakIt,
                           const std::function<void()>& mendIt)
{
    std::vector<std::unique_ptr<PupilPc>> pcs;
    for (int k = 2; k <= 6; ++k)
        pcs.push_back(std::make_unique<PupilPc>(dir / ("pc-" + std::to_string(k)), "127.0.0." + std::to_string(k), port));
    Stream s;
    bool broken = false, mended = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        if (clock.elapsed() >= 60 * s.runs) {
            pcs[static_cast<std::size_t>(s.runs % 5)]->finishRun("r" + std::to_string(100 + s.runs),
                                                                 "Учень " + std::to_string(s.runs));
            ++s.runs;
        }
        if (!broken && clock.elapsed() >= 700) {
            breakIt();
            broken = true;
        }
        if (broken && !mended) {
            std::size_t waiting = 0;
            for (const auto& pc : pcs) waiting += pc->waiting();
            s.mostWaiting = std::max(s.mostWaiting, waiting);
        }
        if (!mended && clock.elapsed() >= 1900) {
            mendIt();
            mended = true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    const bool delivered = waitUntil(
        [&] { return std::all_of(pcs.begin(), pcs.end(), [](const auto& pc) { return pc->allDelivered(); }); }, 20000);
    EXPECT_TRUE(delivered) << "the outboxes delivered the rest";
    return s;
}

void expectEachRunOnce(const std::map<std::string, int>& kept, int runs)
{
    EXPECT_EQ(static_cast<int>(kept.size()), runs);
    for (int k = 0; k < runs; ++k) {
        const auto it = kept.find("r" + std::to_string(100 + k));
        EXPECT_EQ(it == kept.end() ? 0 : it->second, 1) << "run " << k;
    }
}

TEST(StoreFaults, APostgresStoppedAndStartedAgainWhileRunsStreamInLosesNone)
{
    PostgresServer server;
    if (server.absent()) GTEST_SKIP() << server.problem().toStdString();
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const auto dir = makeTempFolder("pg-fault");
    ReceiverProcess journal({"--port", "0", "--db", server.url()});
    ASSERT_TRUE(journal.start()) << journal.errors().toStdString();
    const Stream s = streamThroughAFault(
        dir, journal.port(), [&] { ASSERT_TRUE(server.stop()) << server.problem().toStdString(); },
        [&] { ASSERT_TRUE(server.start()) << server.problem().toStdString(); });
    EXPECT_TRUE(journal.running());
    EXPECT_GT(s.mostWaiting, 0u) << "runs waited while the server was away";
    EXPECT_TRUE(journal.errors().contains("cannot")) << "the journal said why it refused";
    expectEachRunOnce(keptRuns(server.url()), s.runs);
    std::printf("PostgreSQL stopped for 1.2 s: %d runs, up to %zu waiting in the outboxes, each kept once\n", s.runs,
                s.mostWaiting);
    std::filesystem::remove_all(dir);
}

TEST(StoreFaults, APostgresRestartedWhileTheJournalWaitsCostsTheNextMessageNothing)
{
    PostgresServer server;
    if (server.absent()) GTEST_SKIP() << server.problem().toStdString();
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    ReceiverProcess journal({"--port", "0", "--listen", "127.0.0.1", "--db", server.url()});
    ASSERT_TRUE(journal.start()) << journal.errors().toStdString();
    const auto message = [](int k) { return journalMessage(k, "Учень " + std::to_string(k), "5-А", "Дроби", {100}, 120); };
    ASSERT_EQ(deliver(journal.port(), message(1)), Delivery::Confirmed);
    // An update of the school's server between two lessons: the journal's
    // connection ends while nothing is on its way, and the journal notices.
    ASSERT_TRUE(server.restart()) << server.problem().toStdString();
    EXPECT_EQ(deliver(journal.port(), message(2)), Delivery::Confirmed) << journal.errors().toStdString();
    EXPECT_FALSE(journal.errors().contains("cannot")) << journal.errors().toStdString();
    const std::map<std::string, int> kept = keptRuns(server.url());
    EXPECT_EQ(kept.size(), 2u);
}

// A small disk of its own, mounted for the test (as root), unmounted after.
class SmallDisk {
public:
    explicit SmallDisk(fs::path at) : at_(std::move(at))
    {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=2m") == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills what is left of it with one file; the file's removal frees it.
    void fill()
    {
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void free() { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(StoreFaults, AnSqliteFileMadeUnwritableOrAFullDiskEndsNothing)
{
    struct Case {
        const char* what;
        bool smallDisk;
        std::function<bool(const fs::path& out)> breakIt;
        std::function<void(const fs::path& out)> mendIt;
    };
    SmallDisk* disk = nullptr;
    const Case cases[] = {
        {"the file made immutable", false, [](const fs::path& out) { return setImmutable(out / "journal.sqlite", true); },
         [](const fs::path& out) { setImmutable(out / "journal.sqlite", false); }},
        {"the disk full", true,
         [&](const fs::path&) {
             disk->fill();
             return true;
         },
         [&](const fs::path&) { disk->free(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = makeTempFolder("sqlite-fault");
        std::unique_ptr<SmallDisk> mounted;
        fs::path out = dir / "journal";
        if (c.smallDisk) {
            mounted = std::make_unique<SmallDisk>(dir / "disk");
            if (!mounted->mounted()) {
                std::printf("skipped \"%s\": no small disk can be mounted here (it takes root)\n", c.what);
                continue;
            }
            disk = mounted.get();
            out = dir / "disk" / "journal";
        }
        {
            ReceiverProcess journal({"--port", "0", "--out", QString::fromStdString(out.string()), "--files"});
            ASSERT_TRUE(journal.start()) << journal.errors().toStdString();
            bool broke = true;
            const Stream s = streamThroughAFault(
                dir, journal.port(), [&] { broke = c.breakIt(out); }, [&] { c.mendIt(out); });
            c.mendIt(out);
            if (!broke) {
                std::printf("skipped \"%s\": the file system has no immutable flag\n", c.what);
                continue;
            }
            EXPECT_TRUE(journal.running()) << "no bus error, no end: " << journal.errors().toStdString();
            EXPECT_GT(s.mostWaiting, 0u) << "runs waited while the store could not write";
            EXPECT_TRUE(journal.errors().contains("cannot")) << "the journal said why it refused";
            expectEachRunOnce(keptRuns(QString::fromStdString((out / "journal.sqlite").string())), s.runs);
            EXPECT_EQ(static_cast<int>(files::regularFiles(out / "messages").size()), s.runs)
                << "the text files too";
            std::printf("%s for 1.2 s: %d runs, up to %zu waiting in the outboxes, each kept once\n", c.what, s.runs,
                        s.mostWaiting);
        }
        mounted.reset();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
