// The results database on both engines: SQLite in a file, and a real
// PostgreSQL server that the test starts for itself. Schema creation and
// migration, every value of a message, duplicates, rejected streams.
#include "postgres_server.h"
#include "results_database.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <memory>

namespace {

Text messageOf(const std::vector<std::string>& lines)
{
    Text m;
    for (const std::string& line : lines) m += cpText(line) + "\r\n";
    return m;
}

Text monitoringRun(const std::string& result, const std::string& pupil, const std::string& className = "7-Б")
{
    return messageOf({result, "S07-4711", "754", "10:41:07", "4", "1", "1", pupil, className, "21.12.26", "Дроби",
                      "66", "80", "3", "100", "0", "-50", "AC", "", "ВГБА"});
}

template <class F>
RunFilter filter(F set)
{
    RunFilter f;
    set(f);
    return f;
}

// One engine's database: a file in the test's folder, or the test's own server.
class Engines : public TempFolder, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        if (std::string(GetParam()) == "sqlite") {
            url = QString::fromStdString((dir / "journal.sqlite").string());
            return;
        }
        server = std::make_unique<PostgresServer>();
        if (server->absent()) GTEST_SKIP() << server->problem().toStdString();
        ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
        url = server->url();
    }

    std::unique_ptr<ResultsDatabase> database(DatabaseOptions options = {}) const
    {
        DatabaseTarget target;
        QString why;
        EXPECT_TRUE(parseDatabaseUrl(url, &target, &why)) << why.toStdString();
        return std::make_unique<ResultsDatabase>(target, options);
    }

    std::unique_ptr<PostgresServer> server;
    QString url;
};

TEST_P(Engines, AnEmptyDatabaseGetsTheWholeSchemaAndAnOldOneIsMigratedWithItsRuns)
{
    {
        auto fresh = database();
        ASSERT_TRUE(fresh->open(1)) << fresh->error().toStdString();
        EXPECT_EQ(fresh->schemaVersion(), 1);
        // A run kept by a receiver of the first schema, which had no schools.
        ASSERT_TRUE(fresh->exec("INSERT INTO runs (digest, received_at, peer, result, subject, seconds, saved_time,"
                                " mode, sorted, kind, pupil, class, run_date, test, success, score, grade, scale,"
                                " tasks, raw) VALUES ('d1', '2026-12-20T09:00:00', '127.0.0.1', 'k100', 'S00', 5,"
                                " '08:59:00', 2, 0, 1, 'Оля', '5-А', '2026-12-20', 'Дроби', 100, 120, 12, 12, 0, '')"))
            << fresh->error().toStdString();
        // A monitoring run kept with its password in the clear, as receivers did.
        const Text old = monitoringRun("m100", "Петро");
        const QString hex = QByteArray(old.data(), static_cast<qsizetype>(old.size())).toHex();
        const QString blob = std::string(GetParam()) == "sqlite" ? "X'" + hex + "'" : "decode('" + hex + "', 'hex')";
        const QString digest =
            QCryptographicHash::hash(QByteArray(old.data(), static_cast<qsizetype>(old.size())), QCryptographicHash::Sha256)
                .toHex();
        ASSERT_TRUE(fresh->exec("INSERT INTO runs (digest, received_at, peer, result, subject, seconds, saved_time,"
                                " mode, sorted, kind, pupil, class, run_date, test, success, score, grade, scale,"
                                " tasks, raw) VALUES ('" + digest + "', '2026-12-22T08:00:00', '127.0.0.1', 'm100', 'S07-4711',"
                                " 754, '10:41:07', 4, 1, 1, 'Петро', '7-Б', '2026-12-21', 'Дроби', 66, 80, 8, 12, 3, " +
                                blob + ")"))
            << fresh->error().toStdString();
    }
    auto migrated = database({12, "Школа №3"});
    ASSERT_TRUE(migrated->open()) << migrated->error().toStdString();
    EXPECT_EQ(migrated->schemaVersion(), ResultsDatabase::kSchemaVersion);
    EXPECT_EQ(migrated->keep(monitoringRun("m512", "Марія"), "10.0.0.5", "2026-12-21T10:41:09").kind,
              StoreOutcome::Kind::Stored);
    const auto runs = migrated->runs({}, false);
    ASSERT_TRUE(runs.has_value());
    ASSERT_EQ(runs->size(), 3u);
    EXPECT_EQ((*runs)[0].pupil, "Оля");
    EXPECT_EQ((*runs)[0].school, "");
    EXPECT_EQ((*runs)[2].school, "Школа №3");
    // The day each was done, from what was kept; and no password left in the clear.
    EXPECT_EQ((*runs)[0].savedAt, "2026-12-20T08:59:00");
    EXPECT_EQ((*runs)[1].savedAt, "2026-12-21T10:41:07");
    EXPECT_EQ((*runs)[1].subject, "S07-****");
    EXPECT_EQ(cp1251::toUtf8(*migrated->rawOf((*runs)[1].id)).find("4711"), std::string::npos);
    // Sent again after the upgrade, it is still the run kept before: told by the digest of the original.
    EXPECT_EQ(migrated->keep(monitoringRun("m100", "Петро"), "10.0.0.5", "2026-12-22T09:00:00").kind,
              StoreOutcome::Kind::Duplicate);

    // Opened again it finds nothing to do.
    auto again = database();
    ASSERT_TRUE(again->open()) << again->error().toStdString();
    EXPECT_EQ(again->runs({}, false)->size(), 3u);
}

TEST_P(Engines, ADatabaseOfANewerReceiverIsLeftAlone)
{
    {
        auto d = database();
        ASSERT_TRUE(d->open());
        ASSERT_TRUE(d->exec("UPDATE schema_version SET version = 99"));
    }
    auto older = database();
    EXPECT_FALSE(older->open());
    EXPECT_NE(older->error().toStdString().find("schema version 99, newer than"), std::string::npos)
        << older->error().toStdString();
}

TEST_P(Engines, EveryValueOfTheMessageIsKeptWithItsRawBytes)
{
    auto d = database({12, "Ліцей 1"});
    ASSERT_TRUE(d->open()) << d->error().toStdString();
    const Text raw = monitoringRun("m512", "Ковальчук Марія");
    const StoreOutcome kept = d->keep(raw, "192.168.1.21", "2026-12-21T10:41:09");
    ASSERT_EQ(kept.kind, StoreOutcome::Kind::Stored) << kept.report;
    const auto runs = d->runs({}, true);
    ASSERT_TRUE(runs && runs->size() == 1u);
    const BoardRun& r = runs->front();
    EXPECT_EQ(r.receivedAt, "2026-12-21T10:41:09");
    EXPECT_EQ(r.school, "Ліцей 1");
    EXPECT_EQ(r.result, "m512");
    EXPECT_EQ(r.subject, "S07-****") << "the monitoring password is kept masked";
    EXPECT_EQ(r.seconds, 754);
    EXPECT_EQ(r.savedTime, "10:41:07");
    EXPECT_EQ(r.mode, 4);
    EXPECT_EQ(r.pupil, "Ковальчук Марія");
    EXPECT_EQ(r.className, "7-Б");
    EXPECT_EQ(r.runDate, "2026-12-21");
    EXPECT_EQ(r.test, "Дроби");
    EXPECT_EQ(r.success, 66);
    EXPECT_EQ(r.score, 80);
    EXPECT_EQ(r.grade, 8);
    EXPECT_EQ(r.scale, 12);
    EXPECT_EQ(r.percents, (std::vector<int>{100, 0, -50}));
    EXPECT_EQ(r.answers, (std::vector<std::string>{"AC", "", "ВГБА"}));
    EXPECT_EQ(r.savedAt, "2026-12-21T10:41:07");
    Text masked = raw;
    masked.replace(masked.find("4711"), 4, "****");
    EXPECT_EQ(d->rawOf(r.id), masked) << "the bytes as they came, but for the password";
    // The flags and the sender are kept too, though the board does not show them.
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM runs WHERE sorted = 1 AND kind = 1 AND peer = '192.168.1.21'"
                        " AND tasks = 3"),
              1);
}

TEST_P(Engines, AMessageSentAgainIsKeptOnceWhicheverReceiverGetsIt)
{
    auto first = database();
    auto second = database();
    ASSERT_TRUE(first->open()) << first->error().toStdString();
    ASSERT_TRUE(second->open()) << second->error().toStdString();
    EXPECT_EQ(first->keep(monitoringRun("m512", "Марія"), "10.0.0.5", "2026-12-21T10:41:09").kind,
              StoreOutcome::Kind::Stored);
    const StoreOutcome again = first->keep(monitoringRun("m512", "Марія"), "10.0.0.5", "2026-12-21T10:45:00");
    EXPECT_EQ(again.kind, StoreOutcome::Kind::Duplicate);
    EXPECT_TRUE(again.confirmed());
    EXPECT_EQ(second->keep(monitoringRun("m512", "Марія"), "10.0.0.6", "2026-12-21T10:46:00").kind,
              StoreOutcome::Kind::Duplicate);
    // One byte apart is another message.
    EXPECT_EQ(second->keep(monitoringRun("m512", "Марія", "7-В"), "10.0.0.6", "2026-12-21T10:46:00").kind,
              StoreOutcome::Kind::Stored);
    const auto runs = first->runs({}, true);
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ(runs->front().receivedAt, "2026-12-21T10:41:09") << "the first arrival is the one kept";
    EXPECT_EQ(runs->front().percents.size(), 3u);
}

TEST_P(Engines, RejectedStreamsAreKeptCutAndOnlyTheLatest)
{
    auto d = database({12, "", 5, 100});
    ASSERT_TRUE(d->open());
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(d->keep(Text(5000, static_cast<char>('a' + k)), "10.0.0.9", "t").kind, StoreOutcome::Kind::Malformed);
    EXPECT_TRUE(d->runs({}, false)->empty());
    // Five left, the latest ones, each cut to its first hundred bytes.
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM rejected"), 5);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM rejected WHERE LENGTH(bytes) = 100"), 5);
    EXPECT_EQ(d->number("SELECT MIN(id) FROM rejected"), 16) << "the latest ones are kept";
}

TEST_P(Engines, TheFilterNarrowsByTestClassDatesAndArrival)
{
    auto d = database();
    ASSERT_TRUE(d->open());
    const auto run = [](const std::string& result, const std::string& cls, const std::string& date,
                        const std::string& test) {
        return messageOf({result, "S00", "60", "09:00:00", "2", "0", "1", "Учень " + result, cls, date, test, "50", "60",
                          "1", "50", "A"});
    };
    d->keep(run("a100", "5-А", "01.09.26", "Дроби"), "p", "2026-09-01T09:00:00");
    d->keep(run("a101", "5-Б", "02.09.26", "Дроби"), "p", "2026-09-02T09:00:00");
    d->keep(run("a102", "5-А", "03.09.26", "Вірші"), "p", "2026-09-03T09:00:00");
    d->keep(run("a103", "5-А", "04.09.26", "Дроби"), "p", "2026-09-04T23:59:59");
    // Resent two days after it was done, and one whose date line is no date.
    d->keep(run("a104", "5-Б", "03.09.26", "Вірші"), "p", "2026-09-05T08:00:00");
    d->keep(run("a105", "5-Б", "3 вересня", "Вірші"), "p", "2026-09-06T07:00:00");
    struct Case {
        const char* what;
        RunFilter filter;
        std::vector<std::string> results;
    } const cases[] = {
        {"everything", filter([](RunFilter&) {}), {"a100", "a101", "a102", "a103", "a104", "a105"}},
        {"one test", filter([](RunFilter& f) { f.test = "Дроби"; }), {"a100", "a101", "a103"}},
        {"one test and class", filter([](RunFilter& f) { f.test = "Дроби", f.className = "5-А"; }), {"a100", "a103"}},
        {"dates inclusive", filter([](RunFilter& f) { f.from = "2026-09-02", f.to = "2026-09-03"; }),
         {"a101", "a102", "a104"}},
        {"arrived on a day", filter([](RunFilter& f) { f.receivedOn = "2026-09-04"; }), {"a103"}},
        {"arrived days after it was saved", filter([](RunFilter& f) { f.receivedOn = "2026-09-05"; }), {"a104"}},
        {"saved on a day, whenever it arrived", filter([](RunFilter& f) { f.savedOn = "2026-09-03"; }), {"a102", "a104"}},
        {"no date: saved when it arrived", filter([](RunFilter& f) { f.savedOn = "2026-09-06"; }), {"a105"}},
        {"after a run", filter([](RunFilter& f) { f.afterId = 2; }), {"a102", "a103", "a104", "a105"}},
        {"nothing matches", filter([](RunFilter& f) { f.test = "Дроби", f.className = "5-В"; }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        const auto runs = d->runs(c.filter, false);
        ASSERT_TRUE(runs.has_value());
        for (const BoardRun& r : *runs) got.push_back(r.result);
        EXPECT_EQ(got, c.results);
    }
    EXPECT_EQ(d->distinct("class", filter([](RunFilter& f) { f.test = "Дроби"; })), (std::vector<std::string>{"5-А", "5-Б"}));
}

TEST_P(Engines, MessagesThatArriveTogetherAreKeptAtOneGoEachWithItsOwnOutcome)
{
    auto d = database();
    ASSERT_TRUE(d->open()) << d->error().toStdString();
    const std::vector<IncomingMessage> batch = {
        {monitoringRun("m512", "Марія"), "10.0.0.5", "2026-12-21T10:41:09"},
        {monitoringRun("m513", "Оля"), "10.0.0.6", "2026-12-21T10:41:09"},
        {monitoringRun("m512", "Марія"), "10.0.0.5", "2026-12-21T10:41:10"},
        {"no message at all\r\n", "10.0.0.7", "2026-12-21T10:41:10"},
    };
    const std::vector<StoreOutcome> outcomes = d->keepAll(batch);
    ASSERT_EQ(outcomes.size(), batch.size());
    EXPECT_EQ(outcomes[0].kind, StoreOutcome::Kind::Stored) << outcomes[0].report;
    EXPECT_EQ(outcomes[1].kind, StoreOutcome::Kind::Stored) << outcomes[1].report;
    EXPECT_EQ(outcomes[2].kind, StoreOutcome::Kind::Duplicate) << "the same message twice in one go is kept once";
    EXPECT_EQ(outcomes[3].kind, StoreOutcome::Kind::Malformed);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM runs"), 2);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM run_tasks"), 6);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM rejected"), 1);
}

TEST_P(Engines, AMessageTheDatabaseRefusesCostsTheOthersNothing)
{
    auto d = database();
    ASSERT_TRUE(d->open()) << d->error().toStdString();
    // A rule of the school's own that the second message breaks.
    if (std::string(GetParam()) == "sqlite") {
        ASSERT_TRUE(d->exec("CREATE TRIGGER refuse BEFORE INSERT ON runs WHEN NEW.pupil = 'Збій'"
                            " BEGIN SELECT RAISE(ABORT, 'refused by the school'); END"));
    } else {
        ASSERT_TRUE(d->exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.pupil = 'Збій' THEN"
                            " RAISE EXCEPTION 'refused by the school'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"))
            << d->error().toStdString();
        ASSERT_TRUE(d->exec("CREATE TRIGGER refuse BEFORE INSERT ON runs FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    const std::vector<StoreOutcome> outcomes = d->keepAll({{monitoringRun("m512", "Марія"), "p", "2026-12-21T10:41:09"},
                                                           {monitoringRun("m513", "Збій"), "p", "2026-12-21T10:41:09"},
                                                           {monitoringRun("m514", "Оля"), "p", "2026-12-21T10:41:09"}});
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].kind, StoreOutcome::Kind::Stored) << outcomes[0].report;
    EXPECT_EQ(outcomes[1].kind, StoreOutcome::Kind::Failed) << "never confirmed, so its sender tries again";
    EXPECT_NE(outcomes[1].report.find("refused by the school"), std::string::npos) << outcomes[1].report;
    EXPECT_EQ(outcomes[2].kind, StoreOutcome::Kind::Stored) << outcomes[2].report;
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM runs"), 2);
    EXPECT_EQ(d->number("SELECT COUNT(*) FROM run_tasks"), 6);
    // The connection goes on taking runs after the refusal.
    EXPECT_EQ(d->keep(monitoringRun("m515", "Іра"), "p", "2026-12-21T10:42:09").kind, StoreOutcome::Kind::Stored);
}

TEST(SqliteFile, ADatabaseAnEarlierReceiverLeftInWriteAheadModeIsTurnedBackWithItsRuns)
{
    const auto dir = makeTempFolder("wal");
    DatabaseTarget target;
    target.file = QString::fromStdString((dir / "journal.sqlite").string());
    {
        ResultsDatabase earlier(target);
        ASSERT_TRUE(earlier.open());
        ASSERT_EQ(earlier.keep(monitoringRun("m512", "Марія"), "p", "2026-12-21T10:41:09").kind, StoreOutcome::Kind::Stored);
        // As the receivers before kept it: a write-ahead log and its mapped index.
        ASSERT_TRUE(earlier.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(earlier.exec("INSERT INTO rejected (received_at, peer, reason, bytes) VALUES ('t', 'p', 'r', 'b')"));
    }
    ResultsDatabase now(target);
    ASSERT_TRUE(now.open()) << now.error().toStdString();
    EXPECT_EQ(now.runs({}, false)->size(), 1u);
    EXPECT_EQ(now.number("SELECT COUNT(*) FROM rejected"), 1);
    EXPECT_EQ(now.keep(monitoringRun("m513", "Оля"), "p", "2026-12-21T10:42:09").kind, StoreOutcome::Kind::Stored);
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.sqlite-shm")) << "nothing of the file is mapped any more";
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.sqlite-wal"));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Journal, Engines, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DatabaseServer, AMessageARestartedServerMissedIsRefusedAndKeptWhenSentAgain)
{
    PostgresServer server;
    if (server.absent()) GTEST_SKIP() << server.problem().toStdString();
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    DatabaseTarget target;
    QString why;
    ASSERT_TRUE(parseDatabaseUrl(server.url(), &target, &why));
    ResultsDatabase d(target);
    ASSERT_TRUE(d.open()) << d.error().toStdString();
    ASSERT_EQ(d.keep(monitoringRun("m512", "Марія"), "p", "2026-12-21T10:41:09").kind, StoreOutcome::Kind::Stored);
    ASSERT_TRUE(server.restart()) << server.problem().toStdString();
    // The old connection is gone: the sender is told to try again, never that it was kept.
    StoreOutcome o = d.keep(monitoringRun("m513", "Оля"), "p", "2026-12-21T10:42:00");
    int tries = 1;
    for (; o.kind == StoreOutcome::Kind::Failed && tries < 3; ++tries)
        o = d.keep(monitoringRun("m513", "Оля"), "p", "2026-12-21T10:42:00");
    EXPECT_EQ(o.kind, StoreOutcome::Kind::Stored) << o.report;
    EXPECT_LE(tries, 2);
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM runs"), 2);
    // The board's next question after another restart finds its way back as well.
    ASSERT_TRUE(server.restart()) << server.problem().toStdString();
    auto runs = d.runs({}, false);
    if (!runs) runs = d.runs({}, false);
    ASSERT_TRUE(runs.has_value()) << d.error().toStdString();
    EXPECT_EQ(runs->size(), 2u);
}

TEST(DatabaseUrl, WhatTheReceiverTakesAndWhatItPrints)
{
    DatabaseTarget t;
    QString why;
    ASSERT_TRUE(parseDatabaseUrl("postgresql://school:s3cret@db.local:5433/journal?sslmode=require", &t, &why));
    EXPECT_EQ(t.engine, DatabaseTarget::Engine::PostgreSQL);
    EXPECT_EQ(t.host, "db.local");
    EXPECT_EQ(t.port, 5433);
    EXPECT_EQ(t.user, "school");
    EXPECT_EQ(t.password, "s3cret");
    EXPECT_EQ(t.name, "journal");
    EXPECT_EQ(t.options, "sslmode=require");
    EXPECT_EQ(describe(t), "PostgreSQL school@db.local:5433/journal") << "the password is never printed";
    ASSERT_TRUE(parseDatabaseUrl("journal.sqlite", &t, &why));
    EXPECT_EQ(t.engine, DatabaseTarget::Engine::SQLite);
    EXPECT_EQ(t.file, "journal.sqlite");
    ASSERT_TRUE(parseDatabaseUrl("sqlite:///var/lib/journal.sqlite", &t, &why));
    EXPECT_EQ(t.file, "/var/lib/journal.sqlite");
    EXPECT_FALSE(parseDatabaseUrl("postgresql://db.local", &t, &why));
    EXPECT_FALSE(parseDatabaseUrl("postgresql://db.local/j?options=-c%20x", &t, &why)) << "no options passed blindly";
}

} // namespace
