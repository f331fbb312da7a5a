// The class board in a real headless Chromium: a run shows up by itself
// within two seconds, the filters narrow the list, a test's page draws the
// three charts with the figures of the monitoring window and offers its CSV;
// and the board answers only the allowed addresses, shows names as text and
// changes nothing.
#include "chart_figures.h"
#include "headless_browser.h"
#include "receiver_process.h"
#include "results_database.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What came back for one request. The status stays 0 when there was no HTTP answer at all, which
// no expected status equals.
struct Answer {
    int status = 0;
    QByteArray body, type, disposition;
};

// Sends any method through the same call, GET included, and waits up to ten seconds. The body and
// headers are copied into the Answer before the reply is given up for deletion.
Answer request(const QByteArray& method, const QUrl& url)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.sendCustomRequest(QNetworkRequest(url), method);
    waitUntil([&] { return reply->isFinished(); }, 10000);
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
             reply->rawHeader("Content-Type"), reply->rawHeader("Content-Disposition")};
    reply->deleteLater();
    return a;
}

// Gives each test a receiver of its own with an empty journal in its own folder, so runs sent by
// one test are not seen by another.
class ClassBoard : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // Port 0 leaves the choice of free ports to the system; the numbers are read back after
        // the start, for the board here and for messages in send.
        receiver = std::make_unique<ReceiverProcess>(
            QStringList{"--port", "0", "--http", "0", "--listen", "127.0.0.1", "--out", QString::fromStdString(dir.string())});
        ASSERT_TRUE(receiver->start()) << receiver->errors().toStdString();
        base = QString("http://127.0.0.1:%1").arg(receiver->boardPort());
    }

    // Kept apart from SetUp, so that a test that only makes HTTP requests can run without a
    // browser.
    void startBrowser()
    {
        browser = std::make_unique<HeadlessBrowser>();
        if (browser->absent()) GTEST_SKIP() << browser->problem().toStdString();
        ASSERT_TRUE(browser->problem().isEmpty()) << browser->problem().toStdString();
    }

    // Kept for looking at when SOT_SCREENSHOTS names a folder.
    void screenshot(const char* name)
    {
        const QString folder = qEnvironmentVariable("SOT_SCREENSHOTS");
        if (folder.isEmpty()) return;
        EXPECT_TRUE(browser->screenshot(QDir(folder).filePath(name)));
    }

    // Returns once the receiver has confirmed the message, so runs are kept in the order of the
    // calls. Tests that expect the latest run on top depend on this.
    void send(int k, const std::string& pupil, const std::string& cls, const std::string& test,
              const std::vector<int>& percents, int score)
    {
        ASSERT_EQ(deliver(receiver->port(), journalMessage(k, pupil, cls, test, percents, score)), Delivery::Confirmed);
    }

    // The texts of one column from the top row down, picked by the cell's class, so a comparison
    // checks the order of the rows as well as their contents.
    QStringList column(const char* cls)
    {
        QStringList found;
        for (const QJsonValue& v :
             browser->evaluate(QString("[...document.querySelectorAll('#runs tbody td.%1')].map(td => td.textContent)").arg(cls))
                 .toArray())
            found << v.toString();
        return found;
    }

    std::unique_ptr<ReceiverProcess> receiver;
    std::unique_ptr<HeadlessBrowser> browser;
    QString base;
};

TEST_F(ClassBoard, ARunAppearsWithinTwoSecondsWithItsNameShownAsText)
{
    startBrowser();
    ASSERT_TRUE(browser->open(base + "/"));
    // The page has finished an update while the journal is still empty, so the row awaited below
    // can come only from the page's own later refresh.
    ASSERT_TRUE(browser->waitFor("document.getElementById('status').textContent.startsWith('Оновлено')"));
    EXPECT_TRUE(browser->waitFor("document.getElementById('empty').hidden === false"));
    // Put into the page as markup, this name would create an image and a script and open dialogs;
    // shown as text, it must come back from the cell unchanged.
    const std::string evil = "<img src=x onerror=alert(1)><script>alert(2)</script>Коваль";
    send(1, evil, "7-Б", "Дроби", {100, 50, 100}, 96);
    // Taken after the confirmation, so it marks the moment when the run was already kept. The page
    // notes its own time in data-shown, and both clocks count milliseconds since the epoch on the
    // same machine.
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    // Waits longer than the two seconds allowed, so that a late row is measured and reported by
    // the check below rather than just not found.
    ASSERT_TRUE(browser->waitFor("document.querySelector('#runs tbody tr')", 4000));
    const qint64 shown = static_cast<qint64>(browser->evaluate("Number(document.querySelector('#runs tbody tr').dataset.shown)").toDouble());
    EXPECT_LE(shown - sent, 2000) << "shown " << shown - sent << " ms after it was kept";
    EXPECT_EQ(column("pupil"), QStringList{QString::fromStdString(evil)});
    EXPECT_EQ(column("class"), QStringList{"7-Б"});
    EXPECT_EQ(column("score"), QStringList{"96 з 120"});
    // 96 of 120 is 9.6 on the scale of 12, shown as 10.
    EXPECT_EQ(column("grade"), QStringList{"10 з 12"});
    // The mean of 100, 50 and 100 is 83.3, shown without the fraction.
    EXPECT_EQ(column("success"), QStringList{"83%"});
    // Looks for elements made out of the name; the dialog count at the end shows whether any of it
    // ran.
    EXPECT_EQ(browser->evaluate("document.querySelectorAll('#runs img, #runs script').length").toInt(), 0);
    // A second run goes on top.
    send(2, "Петренко Оля", "7-Б", "Дроби", {100, 100, 100}, 120);
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 2", 4000));
    EXPECT_EQ(column("pupil").value(0), "Петренко Оля");
    EXPECT_EQ(browser->dialogs(), 0) << "a name ran as a script";
    screenshot("board.png");
}

TEST_F(ClassBoard, EachRunShowsWhenThePupilSavedItAndTodayIsTheDayItWasSaved)
{
    // Makes a message for a chosen day and time by writing over the 10:00:00 that journalMessage
    // puts in; both times are eight characters long, so the rest of the message keeps its place.
    const auto savedAt = [](int k, const std::string& pupil, const std::string& time, const QDate& day) {
        Text m = journalMessage(k, pupil, "6-А", "Дроби", {100}, 120, day.toString("dd.MM.yy").toStdString());
        m.replace(m.find("10:00:00"), 8, time);
        return m;
    };
    const QDate today = QDate::currentDate();
    // This run arrives first but was saved last, so ordering by arrival would put it below the
    // next one.
    ASSERT_EQ(deliver(receiver->port(), savedAt(1, "Аня", "10:05:00", today)), Delivery::Confirmed);
    // Resent from an outbox after the journal was away: done earlier, arrived later.
    ASSERT_EQ(deliver(receiver->port(), savedAt(2, "Борис", "08:15:00", today)), Delivery::Confirmed);
    // Done yesterday, sent again from a review today: not one of today's runs.
    ASSERT_EQ(deliver(receiver->port(), savedAt(3, "Віра", "11:00:00", today.addDays(-1))), Delivery::Confirmed);
    startBrowser();
    ASSERT_TRUE(browser->open(base + "/"));
    // Two rows out of three messages: the run saved yesterday arrived today but is not listed.
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 2"));
    EXPECT_EQ(column("pupil"), (QStringList{"Аня", "Борис"})) << "by the time each was saved";
    EXPECT_EQ(column("time"), (QStringList{"10:05", "08:15"}));
    const QString arrived = QTime::currentTime().toString("HH:mm");
    EXPECT_EQ(column("received").value(1), arrived) << "and when it arrived, beside";
    // One saved between the two goes between them.
    send(4, "Гліб", "6-А", "Дроби", {100}, 120);
    // This message keeps the time 10:00:00, which falls between 10:05 and 08:15, so the new row
    // has to be inserted in the middle and not put on top.
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 3", 4000));
    EXPECT_EQ(column("pupil"), (QStringList{"Аня", "Гліб", "Борис"}));
    screenshot("board-saved-times.png");
}

TEST_F(ClassBoard, TheFiltersNarrowTheListByTestAndClass)
{
    send(1, "Аня", "5-А", "Дроби", {100}, 120);
    send(2, "Борис", "5-Б", "Дроби", {0}, 0);
    send(3, "Віра", "5-А", "Вірші", {50}, 60);
    send(4, "Гліб", "5-А", "Дроби", {50}, 60);
    startBrowser();
    // The filters are set in the address before the page loads; the names are Cyrillic and must be
    // percent-encoded.
    ASSERT_TRUE(browser->open(base + "/?test=" + QUrl::toPercentEncoding("Дроби") + "&class=" + QUrl::toPercentEncoding("5-А")));
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 2"));
    // Runs 4 and 1 are left: run 2 is of another class and run 3 of another test. With equal saved
    // times, the run that came later stands higher.
    EXPECT_EQ(column("pupil"), (QStringList{"Гліб", "Аня"}));
    EXPECT_EQ(browser->evaluate("document.getElementById('test').value").toString(), "Дроби");
    // Choosing in the lists as a teacher would.
    browser->evaluate("const c = document.getElementById('class'); c.value = ''; c.dispatchEvent(new Event('change'))");
    // With any class allowed, the three runs of the chosen test remain, and the one from 5-Б joins
    // them.
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 3"));
    EXPECT_EQ(column("pupil"), (QStringList{"Гліб", "Борис", "Аня"}));
    // Setting a value from a script raises no change event, so the event is sent by hand to make
    // the page react as it does to a user.
    browser->evaluate("const t = document.getElementById('test'); t.value = 'Вірші'; t.dispatchEvent(new Event('change'))");
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 1"));
    EXPECT_EQ(column("pupil"), QStringList{"Віра"});
    // The choice is also written into the page's address, so the address describes the filtered
    // list.
    EXPECT_TRUE(browser->evaluate("location.search").toString().contains("test="));
    // The empty value, which filters nothing, comes first, then each test once, although one of
    // them has three runs.
    const QJsonArray tests = browser->evaluate("[...document.getElementById('test').options].map(o => o.value)").toArray();
    EXPECT_EQ(tests.toVariantList(), (QVariantList{"", "Вірші", "Дроби"}));
    // New runs of other tests stay out of a filtered list.
    send(5, "Дана", "5-А", "Дроби", {100}, 120);
    send(6, "Ева", "5-А", "Вірші", {100}, 120);
    // The run that must stay out was sent before the one that must appear, so once the second row
    // shows, the page has had its chance to let the wrong one in.
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 2", 4000));
    EXPECT_EQ(column("pupil"), (QStringList{"Ева", "Віра"}));
    // Without --files the database is all the receiver writes.
    EXPECT_TRUE(std::filesystem::exists(dir / "journal.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(dir / "messages"));
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.csv"));
}

TEST_F(ClassBoard, ATestsPageDrawsTheThreeChartsAndOffersItsCsv)
{
    // Three runs of a two-task test: (100, 50), (50, 50), (0, 100).
    send(1, "Аня", "5-А", "Дроби", {100, 50}, 90);
    send(2, "Борис", "5-А", "Дроби", {50, 50}, 60);
    send(3, "Віра", "5-А", "Дроби", {0, 100}, 30);
    // A run of another test, which would shift the means and the counts below if it were taken in.
    send(4, "Інший тест", "5-А", "Вірші", {100}, 120);
    startBrowser();
    ASSERT_TRUE(browser->open(base + "/"));
    ASSERT_TRUE(browser->waitFor("document.querySelectorAll('#runs tbody tr').length === 4"));
    screenshot("board-four-runs.png");
    // The test's name on the list leads to its page.
    const QString link = browser->evaluate("document.querySelector('#runs tbody tr:last-child td.test a').href").toString();
    // The last row is the first run sent, so the link leads to the test whose three runs are
    // checked here.
    ASSERT_TRUE(browser->open(link));
    // Reads the label and value that each bar or slice carries as data attributes, so the figures
    // are checked without measuring the drawing.
    const auto values = [&](const char* chart, const char* part) {
        return browser
            ->evaluate(QString("[...document.querySelectorAll('#%1 .%2')].map(g => g.dataset.label + '=' + g.dataset.value)")
                           .arg(chart, part))
            .toArray()
            .toVariantList();
    };
    // Task 1 averages 100, 50 and 0 to 50; task 2 averages 50, 50 and 100 to 66.7, which is cut to
    // 66 and not rounded up.
    EXPECT_EQ(values("result", "bar"), (QVariantList{"1=50", "2=66"}));
    // Scores of 90, 60 and 30 out of 120 become 9, 6 and 3 on the scale of 12, and their mean is
    // the 6,0 expected below.
    EXPECT_EQ(values("achievement", "bar"), (QVariantList{"Аня=9", "Борис=6", "Віра=3"}));
    // The three grades fall into three different levels. The fourth level has no runs and gets no
    // slice, while the figures from the server count it as 0.
    EXPECT_EQ(values("success", "slice"), (QVariantList{"Низький=1", "Середній=1", "Достатній=1"}));
    EXPECT_EQ(browser->evaluate("document.querySelector('#achievement .mean').textContent").toString(),
              "Середня успішність: 6,0 бал");
    // The same figures as the monitoring window computes from these runs.
    const Answer figures = request("GET", QUrl(base + "/api/charts?name=" + QUrl::toPercentEncoding("Дроби")));
    const QJsonObject f = QJsonDocument::fromJson(figures.body).object();
    EXPECT_EQ(f["tasks"].toArray().toVariantList(), (QVariantList{50, 66}));
    EXPECT_DOUBLE_EQ(f["mean"].toDouble(), 6.0);
    EXPECT_EQ(f["levels"].toObject()["Високий"].toInt(), 0);
    screenshot("test-page.png");

    const QString csv = browser->evaluate("document.getElementById('csv').href").toString();
    EXPECT_TRUE(browser->evaluate("document.getElementById('csv').hasAttribute('download')").toBool());
    // Opened by the browser itself: a spreadsheet's file with a heading and a row a run.
    const QString text = browser->evaluate("fetch(document.getElementById('csv').href).then(r => r.text())").toString();
    // One line end for the heading and one for each of the three runs, so the run of the other
    // test is not in the file.
    EXPECT_EQ(text.count("\r\n"), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(",Борис,5-А,Дроби,")) << text.toStdString();
    // The same address is asked for again outside the browser, to see the headers that make it a
    // download.
    const Answer file = request("GET", QUrl(csv));
    EXPECT_EQ(file.status, 200);
    EXPECT_TRUE(file.type.startsWith("text/csv"));
    EXPECT_TRUE(file.disposition.startsWith("attachment;"));
    EXPECT_EQ(browser->dialogs(), 0);
}

// A connection from the given loopback address to the board: what it answers to a GET of "/".
QByteArray fetchFrom(const char* source, quint16 port)
{
    // The board keeps a connection open after its answer; a second of quiet ends the reading.
    return exchange(connectFrom(source, port),
                    "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n");
}

// Uses a receiver of its own instead of the fixture's, because the list of allowed addresses is
// given when it starts.
TEST(ClassBoardGate, OnlyTheAllowedAddressesGetAnAnswer)
{
    const auto dir = makeTempFolder("board-gate");
    // 127.0.0.3 stands for the classroom, 127.0.0.2 for a computer outside it.
    ReceiverProcess receiver({"--port", "0", "--http", "0", "--listen", "127.0.0.1", "--allow", "127.0.0.3/32",
                              "--out", QString::fromStdString(dir.string())});
    ASSERT_TRUE(receiver.start()) << receiver.errors().toStdString();
    EXPECT_TRUE(fetchFrom("127.0.0.3", receiver.boardPort()).startsWith("HTTP/1.1 200"));
    // This address is not on the allowed list, yet it is answered, because the board always lets
    // in the computer it runs on.
    EXPECT_TRUE(fetchFrom("127.0.0.1", receiver.boardPort()).startsWith("HTTP/1.1 200")) << "the teacher's own PC";
    // A refused connection gets no bytes at all, not even an error page.
    EXPECT_EQ(fetchFrom("127.0.0.2", receiver.boardPort()), QByteArray()) << "nothing for an address outside";
    // The refusal is written by another process, so its line may come a little after the
    // connection has closed.
    EXPECT_TRUE(waitUntil([&] { return receiver.errors().contains("board refused 127.0.0.2"); }, 3000));
    std::filesystem::remove_all(dir);
}

TEST_F(ClassBoard, NothingARequestCarriesChangesTheJournal)
{
    send(1, "Аня", "5-А", "Дроби", {100}, 120);
    // Four methods on three paths make twelve requests, and each must be refused with 405, whether
    // the path is a page or data.
    for (const QByteArray method : {"POST", "PUT", "DELETE", "PATCH"})
        for (const char* path : {"/", "/api/runs", "/test?name=x"}) {
            SCOPED_TRACE(method.toStdString() + " " + path);
            EXPECT_EQ(request(method, QUrl(base + path)).status, 405);
        }
    EXPECT_EQ(request("GET", QUrl(base + "/api/nothing")).status, 404);
    // The page of a test cannot be made without a name, so the request is at fault (400), unlike
    // the unknown path above (404).
    EXPECT_EQ(request("GET", QUrl(base + "/test")).status, 400);
    const Answer page = request("GET", QUrl(base + "/"));
    EXPECT_EQ(page.status, 200);
    const Answer runs = request("GET", QUrl(base + "/api/runs"));
    // The run sent at the start is still the only one after all the refused requests.
    EXPECT_EQ(QJsonDocument::fromJson(runs.body).object()["runs"].toArray().size(), 1);
}

} // namespace
