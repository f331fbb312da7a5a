// The item analysis on a test's page of the class board: runs recorded by
// the program and sent to the journal show the same figures on the board as
// the kit computes from the result files of the test folder.
#include "headless_browser.h"
#include "receiver_process.h"
#include "support/analysis_figures_qt.h"
#include "support/entry_tasks.h"
#include "support/journal_process.h"
#include "support/resent_message.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include "core/files.h"
#include "kit/verbs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Both names are also folder names under Base_U, and the board finds the test by kTest, which has
// to be percent-encoded in an address.
const char* const kSet = "Математика";
const char* const kTest = "Дроби";

// Ten pupils on four tasks: a single choice of four variants (A right), a
// multiple choice of three with A and B right, a direct entry and another
// single choice the weaker pupils get right.
const char* const kAnswers[] = {
    "1: A\n2: AB\n3: cat\n4: B\n",  "1: A\n2: AB\n3: cat\n4: C\n", "1: A\n2: AB\n3: dog\n4: B\n",
    "1: A\n2: A\n3: cat\n4: B\n",   "1: B\n2: AB\n3: cat\n4: A\n", "1: A\n2: AC\n3: dog\n4: A\n",
    "1: C\n2: B\n3: cat\n4: A\n",   "1: B\n2: A\n3: dog\n4: A\n",  "1: B\n2: BC\n3: dog\n4: A\n",
    "1: C\n2: C\n3: dog\n4: A\n",
};

// Waits at most ten seconds. A failed request or a body that is not JSON gives an empty object,
// which the callers notice because its count of runs reads as 0 instead of 10.
QJsonObject fetchJson(const QUrl& url)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(url));
    waitUntil([&] { return reply->isFinished(); }, 10000);
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return o;
}

// Gives each test the same ten runs twice: as result files in a school folder, which the kit
// analyses, and as messages kept by a running receiver, which the board analyses.
class BoardAnalysis : public TempFolder {
protected:
    // The order matters: the test is installed before it is simulated, and the result files must
    // exist before messages can be made from them. A failed assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        TempFolder::SetUp();
        school = dir / "school";
        const std::vector<TTestTask> tasks = {
            singleChoiceTask("2 + 2?", {"4", "5", "6", "7"}),
            multipleChoiceTask("Парні?", {"2", "4", "3"}, 2),
            entryTask("Напишіть англійською.", {{"кіт", {"cat"}}}),
            singleChoiceTask("3 + 3?", {"6", "7", "8"}),
        };
        installTest(school, kSet, kTest, tasks, runSettings(4, TWorkMode::ControlWork));
        // Each pupil gets a seed and a name of their own, from 1 to 10, so the runs are
        // repeatable. The answer script is one file, overwritten for every pupil.
        for (std::size_t i = 0; i < std::size(kAnswers); ++i) {
            const auto script = dir / "answers.txt";
            ASSERT_TRUE(files::writeAtomic(script, kAnswers[i]));
            // Takes both output streams of the kit, so its text stays out of the test's log. It is
            // closed before the status is checked, so a failed run does not leave it open.
            std::FILE* out = std::tmpfile();
            const int status = kit::run({"simulate", school.string(), kSet, kTest, script.string(), "--seed",
                                         std::to_string(i + 1), "--pupil", "Учень " + std::to_string(i + 1)},
                                        out, out);
            std::fclose(out);
            ASSERT_EQ(status, 0);
        }
        // Port 0 lets the system choose free ports, so the real numbers are known only after the
        // start and are read back from the receiver.
        receiver = std::make_unique<ReceiverProcess>(
            QStringList{"--port", "0", "--http", "0", "--listen", "127.0.0.1", "--out", QString::fromStdString(dir.string())});
        ASSERT_TRUE(receiver->start()) << receiver->errors().toStdString();
        base = QString("http://127.0.0.1:%1").arg(receiver->boardPort());
        // Every recorded run goes to the journal as End resends it from a review.
        const auto folder = school / "Base_U" / kSet / kTest;
        for (const std::string& file : files::regularFiles(folder)) {
            // Keeps names of four characters followed by .rez, such as a101.rez, and passes over
            // other files in the folder. The size is tested first because substr(4) throws on a
            // name shorter than four.
            if (file.size() != 8 || file.substr(4) != ".rez") continue;
            const Text message = resentMessage(school, kSet, kTest, file.substr(0, 4));
            ASSERT_FALSE(message.empty()) << file;
            // Each message must be confirmed before the next is sent, so the journal holds all ten
            // runs when the test begins.
            ASSERT_EQ(deliver(receiver->port(), message), Delivery::Confirmed);
        }
    }

    std::filesystem::path school;
    std::unique_ptr<ReceiverProcess> receiver;
    // The board's address without a path; it can be set only once the receiver has reported its
    // port.
    QString base;
};

TEST_F(BoardAnalysis, TheJsonOfTheBoardGivesTheKitsFiguresForTheSameRuns)
{
    const QJsonObject kit = kitAnalysis(school, kSet, kTest);
    // Both sides must count all ten runs first; otherwise the figures below would be compared over
    // different data.
    ASSERT_EQ(kit["runs"].toInt(), 10);
    const QJsonObject board = fetchJson(QUrl(base + "/api/analysis?name=" + QUrl::toPercentEncoding(kTest)));
    ASSERT_EQ(board["runs"].toInt(), 10);
    EXPECT_EQ(board["test"].toObject(), kit["test"].toObject());
    const QJsonArray kitTasks = kit["tasks"].toArray(), boardTasks = board["tasks"].toArray();
    ASSERT_EQ(boardTasks.size(), kitTasks.size());
    for (qsizetype t = 0; t < kitTasks.size(); ++t) {
        SCOPED_TRACE(t + 1);
        const QJsonObject k = kitTasks[t].toObject(), b = boardTasks[t].toObject();
        // The values are compared as JSON without a tolerance, and the flags with their order, so
        // both ways must arrive at the same numbers.
        for (const char* figure : {"facility", "sd", "discrimination", "efficiency", "effective_weight", "flags"})
            EXPECT_EQ(b[figure], k[figure]) << figure;
        // The messages carry neither a task's format nor its weight.
        EXPECT_TRUE(b["format"].isNull());
        // The key has to be there with a null value: Qt gives an undefined value for a missing
        // key, and isNull is false for that.
        EXPECT_TRUE(b["intended_weight"].isNull());
    }
    // The choice tasks are known by their answers; a letter after the last
    // one chosen (D of task 1) is not.
    for (qsizetype t : {0, 1, 3}) {
        SCOPED_TRACE(t + 1);
        const QJsonArray kv = kitTasks[t].toObject()["variants"].toArray();
        const QJsonArray bv = boardTasks[t].toObject()["variants"].toArray();
        ASSERT_FALSE(bv.isEmpty());
        ASSERT_LE(bv.size(), kv.size());
        // Both lists begin at A, so equal positions mean equal letters, and the board's list may
        // simply end earlier.
        for (qsizetype v = 0; v < bv.size(); ++v) EXPECT_EQ(bv[v].toObject(), kv[v].toObject()) << v;
    }
    EXPECT_EQ(kitTasks[0].toObject()["variants"].toArray().size(), 4);
    // In the ten answers to task 1, A was chosen five times, B three times and C twice. C is the
    // last letter seen, so the board knows three variants where the kit, which has the task
    // itself, knows four.
    EXPECT_EQ(boardTasks[0].toObject()["variants"].toArray().size(), 3);
    EXPECT_TRUE(boardTasks[2].toObject()["variants"].toArray().isEmpty()) << "direct entry";
}

TEST_F(BoardAnalysis, TheTestsPageShowsTheTableAsTheWindowDoes)
{
    auto browser = std::make_unique<HeadlessBrowser>();
    // A machine without a browser skips the test, while a browser that is there but does not work
    // fails it.
    if (browser->absent()) GTEST_SKIP() << browser->problem().toStdString();
    ASSERT_TRUE(browser->problem().isEmpty()) << browser->problem().toStdString();
    browser->resize(1024, 768);
    ASSERT_TRUE(browser->open(base + "/test?name=" + QUrl::toPercentEncoding(kTest)));
    // The table is filled in after the page opens, so the rows have to be waited for before
    // anything is read.
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#tasks tbody tr').length === 4"));
    const QJsonObject kit = kitAnalysis(school, kSet, kTest);

    const QJsonArray summary =
        browser->evaluate("[...document.querySelectorAll('#analysis .summary dd')].map(d => d.textContent)").toArray();
    const QJsonObject test = kit["test"].toObject();
    // Compared by position, so this list must keep the order of the figures in the page's summary.
    const QStringList expected = {QString::number(kit["runs"].toInt()), shownFigure(test["mean"]),
                                  shownFigure(test["median"]), shownFigure(test["sd"]),
                                  shownFigure(test["skewness"], 2), shownFigure(test["kurtosis"], 2),
                                  shownFigure(test["alpha"]), shownFigure(test["error_ratio"]),
                                  shownFigure(test["standard_error"])};
    ASSERT_EQ(summary.size(), expected.size());
    for (qsizetype i = 0; i < summary.size(); ++i) EXPECT_EQ(summary[i].toString(), expected[i]) << i;

    // Gathers each row in one call: its flags, its figure cells and its variants. The first two
    // characters of a variant's text are cut off and its data-letter is put in front instead,
    // which gives the letter, a space and the counts.
    const QJsonArray rows = browser
                                ->evaluate("[...document.querySelectorAll('#tasks tbody tr')].map(tr => ({flags: "
                                           "tr.dataset.flags, cells: [...tr.querySelectorAll('td.figure')].map(td => "
                                           "td.textContent), variants: [...tr.querySelectorAll('.variant')].map(v => "
                                           "v.dataset.letter + ' ' + v.textContent.slice(2))}))")
                                .toArray();
    const QJsonArray tasks = kit["tasks"].toArray();
    ASSERT_EQ(rows.size(), tasks.size());
    for (qsizetype t = 0; t < tasks.size(); ++t) {
        SCOPED_TRACE(t + 1);
        const QJsonObject k = tasks[t].toObject(), row = rows[t].toObject();
        const QStringList cells = row["cells"].toVariant().toStringList();
        // The dash stands in the place of the intended weight, which the messages do not carry.
        EXPECT_EQ(cells, (QStringList{shownFigure(k["facility"]), shownFigure(k["sd"]), shownFigure(k["discrimination"]),
                                      shownFigure(k["efficiency"]), QString::fromUtf8("—"),
                                      shownFigure(k["effective_weight"])}));
        QStringList flags;
        for (const QJsonValue& f : k["flags"].toArray()) flags << f.toString();
        // The page keeps the flags as one string with spaces between them; a task without flags
        // gives an empty string on both sides.
        EXPECT_EQ(row["flags"].toString(), flags.join(' '));
        const QStringList variants = row["variants"].toVariant().toStringList();
        const QJsonArray kv = k["variants"].toArray();
        // Goes over the variants on the page, not the kit's: the page shows fewer when the last
        // letters were never chosen, and none for the direct entry.
        for (qsizetype v = 0; v < variants.size(); ++v)
            EXPECT_EQ(variants[v], kv[v].toObject()["letter"].toString() + ' ' + shownCounts(kv[v].toObject()));
    }
    EXPECT_EQ(browser->evaluate("document.querySelectorAll('#analysis-chart .pair').length").toInt(), 4);
    const QString folder = qEnvironmentVariable("SOT_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // The analysis is brought into view first, so that the picture shows it.
        browser->evaluate("document.getElementById('analysis').scrollIntoView()");
        EXPECT_TRUE(browser->screenshot(QDir(folder).filePath("board-analysis.png")));
    }
}

} // namespace
