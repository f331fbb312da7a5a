// sot-journal under a class's and a district's load: ten senders delivering
// ten thousand messages, and two receivers writing into one PostgreSQL.
#include "postgres_server.h"
#include "receiver_process.h"
#include "results_database.h"
#include "support/temp_folder.h"

#include "support/journal_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The parameter picks the database, and the same load then runs on either. For postgresql a new
// cluster is started for the test, for sqlite a file in the test's folder is enough.
class Traffic : public TempFolder, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        if (std::string(GetParam()) == "sqlite") {
            url = QString::fromStdString((dir / "journal.sqlite").string());
            return;
        }
        server = std::make_unique<PostgresServer>();
        // Absence has to be asked first, because it fills problem() as well. Missing server
        // programs skip the test, while a server that is installed but does not start fails it.
        if (server->absent()) GTEST_SKIP() << server->problem().toStdString();
        ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
        url = server->url();
    }

    // Opens a connection of the test's own to count what the receiver wrote. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<ResultsDatabase> database() const
    {
        DatabaseTarget target;
        QString why;
        parseDatabaseUrl(url, &target, &why);
        auto d = std::make_unique<ResultsDatabase>(target);
        EXPECT_TRUE(d->open()) << d->error().toStdString();
        return d;
    }

    // Stays null for sqlite. For postgresql it keeps the cluster running until the test object is
    // destroyed.
    std::unique_ptr<PostgresServer> server;
    QString url;
};

// Pupils repeat after 300 messages and classes after 10, but each k still makes a message of its
// own, told apart later by its seconds. Three tasks per message is what the counts of run_tasks
// rely on.
Text messageNumber(int k)
{
    return journalMessage(k, "Учень " + std::to_string(k % 300), "class " + std::to_string(k % 10), "Дроби",
                          {100, k % 2 ? 50 : 0, 100}, 80);
}

TEST_P(Traffic, TenThousandMessagesFromTenSendersAreKeptAndTheRateDoesNotFall)
{
    constexpr int kSenders = 10, kEach = 1000, kTotal = kSenders * kEach;
    // Port 0 lets the system choose a free one, and receiver.port() tells the senders which it
    // was.
    ReceiverProcess receiver({"--port", "0", "--listen", "127.0.0.1", "--db", url});
    ASSERT_TRUE(receiver.start()) << receiver.errors().toStdString();
    // Made at full size before the threads start, so it does not move in memory while they write
    // into it.
    std::vector<Clock::time_point> confirmed(kTotal);
    std::atomic<int> count{0}, lost{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i) {
                if (deliver(receiver.port(), messageNumber(s * kEach + i)) != Delivery::Confirmed) {
                    ++lost;
                    continue;
                }
                // The atomic counter gives each confirmation a place of its own, so the senders
                // need no lock. The places follow the order of confirmation closely enough for a
                // rate over a thousand.
                confirmed[static_cast<std::size_t>(count++)] = Clock::now();
            }
        });
    for (auto& t : senders) t.join();
    // Must hold before any rate is taken: a lost message would leave places at the end unfilled,
    // and the last rate would be worked out from empty times.
    ASSERT_EQ(lost.load(), 0);
    ASSERT_EQ(count.load(), kTotal);
    // A thousand times enclose 999 intervals, hence kEach - 1 in both the last index and the
    // division.
    const auto rate = [&](int from) {
        const double s = std::chrono::duration<double>(confirmed[static_cast<std::size_t>(from + kEach - 1)] -
                                                       confirmed[static_cast<std::size_t>(from)]).count();
        return (kEach - 1) / s;
    };
    // Compares places 0 to 999 with places 9000 to 9999.
    const double first = rate(0), last = rate(kTotal - kEach);
    std::printf("%s: %.0f messages per second over the first thousand, %.0f over the last\n", GetParam(), first, last);
    // A store that searched its runs for every message would slow down with the day.
    EXPECT_GT(last, first / 3);
    auto d = database();
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM runs"), kTotal);
    // The numbers s * 1000 + i cover 0 to 9999 once each, so as many different values as rows
    // means that none was stored twice in place of another.
    EXPECT_EQ(d->number("SELECT COUNT(DISTINCT seconds) FROM runs"), kTotal);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM run_tasks"), 3 * kTotal);
}

// Names the two variants sqlite and postgresql instead of 0 and 1 in the test's output.
INSTANTIATE_TEST_SUITE_P(Journal, Traffic, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(District, TwoReceiversWritingIntoOnePostgresLoseNothing)
{
    // Declared before the receivers and therefore destroyed after them, so they do not lose their
    // database while still running.
    PostgresServer server;
    if (server.absent()) GTEST_SKIP() << server.problem().toStdString();
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    ReceiverProcess first({"--port", "0", "--listen", "127.0.0.1", "--db", server.url(), "--school", "Школа 1"});
    ReceiverProcess second(
        {"--port", "0", "--listen", "127.0.0.1", "--db", server.url(), "--school", "Школа 2", "--http", "0"});
    // Started together, they both find the schema to make: one makes it, the other waits.
    ASSERT_TRUE(first.launch() && second.launch());
    ASSERT_TRUE(first.started()) << first.errors().toStdString();
    ASSERT_TRUE(second.started()) << second.errors().toStdString();
    constexpr int kEach = 300, kBoth = 100;
    std::atomic<int> lost{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < 6; ++s)
        senders.emplace_back([&, s] {
            // Even senders go to the first school and odd ones to the second, three each, so each
            // school gets 900 messages of its own.
            const quint16 port = s % 2 ? second.port() : first.port();
            for (int i = 0; i < kEach; ++i)
                if (deliver(port, messageNumber(s * kEach + i)) != Delivery::Confirmed) ++lost;
        });
    // The same messages to both at once, as a pupil's PC might resend to another school's receiver.
    for (int s = 0; s < 2; ++s)
        senders.emplace_back([&, s] {
            // Both threads send numbers 50000 to 50099, and both must be told Confirmed, although
            // each message is stored only once.
            for (int i = 0; i < kBoth; ++i)
                if (deliver(s ? second.port() : first.port(), messageNumber(50000 + i)) != Delivery::Confirmed) ++lost;
        });
    for (auto& t : senders) t.join();
    EXPECT_EQ(lost.load(), 0);
    DatabaseTarget target;
    QString why;
    parseDatabaseUrl(server.url(), &target, &why);
    ResultsDatabase d(target);
    ASSERT_TRUE(d.open()) << d.error().toStdString();
    // 6 * 300 + 100 = 1900 runs, and with three tasks each 5700 rows in run_tasks.
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM runs"), 6 * kEach + kBoth);
    // The limit on seconds leaves out the messages sent to both, since either school may have been
    // first with those. What is left is the second school's own 900.
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM runs WHERE school = 'Школа 2' AND seconds < 50060"), 3 * kEach);
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM run_tasks"), 3 * (6 * kEach + kBoth));
    EXPECT_EQ(d.number("SELECT MAX(version) FROM schema_version"), ResultsDatabase::kSchemaVersion);
    // A single row shows that the two simultaneous starts did not both enter a version.
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM schema_version"), 1);

    // The second school's board shows its own runs of today only.
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/api/runs").arg(second.boardPort()))));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    const QJsonArray runs = QJsonDocument::fromJson(reply->readAll()).object()["runs"].toArray();
    reply->deleteLater();
    // At least the 900 of its own, and up to 100 more, depending on how many of the shared
    // messages reached this receiver first.
    EXPECT_GE(runs.size(), 3 * kEach);
    EXPECT_LE(runs.size(), 3 * kEach + kBoth);
    for (const QJsonValue& r : runs) ASSERT_EQ(r["school"].toString(), "Школа 2");
}

} // namespace
