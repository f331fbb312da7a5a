// sot-journal report at a terminal: the runs a teacher asks for, as CSV or
// JSON, from the database the receiver keeps.
#include "receiver_process.h"
#include "results_database.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Printed {
    int code = -1;
    QString out, err;
};

// Runs the real program from the test's own folder, so its argument parsing and exit code are
// tested too. The two output streams are kept apart, which lets a test see that a refusal printed
// nothing where the data would go.
Printed report(const QStringList& args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/sot-journal", QStringList{"report"} + args);
    p.waitForFinished(10000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class Report : public TempFolder {
protected:
    void SetUp() override
    {
        // The base class comes first, since the database path below is built from its folder.
        TempFolder::SetUp();
        db = QString::fromStdString((dir / "journal.sqlite").string());
        DatabaseTarget target;
        QString why;
        parseDatabaseUrl(db, &target, &why);
        // This connection is local to SetUp and closed at its end, so the report process later
        // opens the file on its own.
        ResultsDatabase d(target);
        ASSERT_TRUE(d.open());
        const auto keep = [&](int k, const std::string& cls, const std::string& date, const std::string& test) {
            // All three runs arrive at the same moment in December and differ in their run dates,
            // so a report limited to September finds them only if it filters by the date of the
            // run.
            const Text m = journalMessage(k, "Учень " + std::to_string(k), cls, test, {100, 50}, 90, date);
            ASSERT_EQ(d.keep(m, "127.0.0.1", "2026-12-21T10:00:00").kind, StoreOutcome::Kind::Stored);
        };
        keep(1, "5-А", "01.09.26", "Дроби");
        keep(2, "5-Б", "15.09.26", "Дроби");
        keep(3, "5-А", "20.09.26", "Вірші");
    }
    QString db;
};

TEST_F(Report, TheRunsOfATestAndClassBetweenTwoDatesAsJson)
{
    // The test name leaves out run 3, whose date would fit; runs 1 and 2 remain, in that order.
    const Printed p = report({"--db", db, "--test", "Дроби", "--from", "2026-09-01", "--to", "2026-09-30", "--json"});
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    const QJsonArray runs = QJsonDocument::fromJson(p.out.toUtf8()).object()["runs"].toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0]["pupil"].toString(), "Учень 1");
    EXPECT_EQ(runs[1]["class"].toString(), "5-Б");
    EXPECT_EQ(runs[1]["tasks"].toArray().toVariantList(), (QVariantList{100, 50}));
    // Class 5-А has runs on the 1st and the 20th, and only the first lies before the 10th. Without
    // --from the range is open at its start.
    const Printed narrow = report({"--db", db, "--class", "5-А", "--to", "2026-09-10", "--json"});
    EXPECT_EQ(QJsonDocument::fromJson(narrow.out.toUtf8()).object()["runs"].toArray().size(), 1);
}

TEST_F(Report, AsCsvWithItsHeadingAndTheTasks)
{
    const Printed p = report({"--db", db, "--csv", "--class", "5-А"});
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    // The text ends in CRLF, so the split leaves an empty last piece, which is skipped; what
    // remains is the heading and two runs.
    const QStringList rows = p.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].contains("pupil,class,test")) << rows[0].toStdString();
    EXPECT_TRUE(rows[2].contains(",Учень 3,5-А,Вірші,")) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].endsWith(",100,50,A,B")) << rows[2].toStdString();
}

TEST_F(Report, WhatItRefuses)
{
    // Code 2 means the arguments cannot be used; code 1 means they were fine but the database
    // could not be opened.
    struct Case {
        const char* what;
        QStringList args;
        int code;
    } const cases[] = {
        {"no format", {"--db", db}, 2},
        {"two formats", {"--db", db, "--csv", "--json"}, 2},
        {"no database", {"--json"}, 2},
        {"a date that is none", {"--db", db, "--from", "2026-02-30", "--json"}, 2},
        {"a database that is not there", {"--db", db + ".none", "--json"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Printed p = report(c.args);
        EXPECT_EQ(p.code, c.code);
        EXPECT_TRUE(p.out.isEmpty());
        EXPECT_FALSE(p.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(db + ".none")) << "asking made no database";
}

TEST(ReceiverArguments, WhatTheReceiverRefusesToStartWith)
{
    // This test has no fixture, so it makes its folder itself and removes it at the end.
    const auto dir = makeTempFolder("journal-arguments");
    const QString out = QString::fromStdString(dir.string());
    struct Case {
        const char* what;
        QStringList args;
        int code;
    } const cases[] = {
        {"no place to keep runs", {"--port", "0"}, 2},
        {"text files without a folder", {"--port", "0", "--db", out + "/j.sqlite", "--files"}, 2},
        {"a grading system below 5", {"--port", "0", "--out", out, "--scale", "4"}, 2},
        {"a grading system above 120", {"--port", "0", "--out", out, "--scale", "121"}, 2},
        {"a board port that is none", {"--port", "0", "--out", out, "--http", "70000"}, 2},
        {"a database address with an unknown option", {"--port", "0", "--db", "postgresql://h/j?x=1"}, 2},
        {"a database newer than the receiver", {"--port", "0", "--out", out}, 1},
    };
    {
        // The last case's database, left by a newer receiver.
        DatabaseTarget target;
        QString why;
        // The last case passes only --out, so the database must lie in that folder under the name
        // the receiver looks for.
        parseDatabaseUrl(out + "/journal.sqlite", &target, &why);
        ResultsDatabase d(target);
        ASSERT_TRUE(d.open());
        // Opening has made the schema, so the version row exists and can be raised. Other cases
        // share this folder and still expect code 2, so bad arguments have to be found before the
        // database is looked at.
        ASSERT_TRUE(d.exec("UPDATE schema_version SET version = 7"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/sot-journal", c.args);
        // A receiver that accepted its arguments would go on running, so a wait that runs out is a
        // failure here.
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), c.code);
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
