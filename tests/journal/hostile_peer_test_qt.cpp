// sot-journal against peers on the network that mean it harm or are broken:
// more unfinished connections than it has files, a board flooded with
// unfinished or dribbling requests, a request with a huge body, a web page
// that reaches the board through a name of its own, and a well-formed
// message with numbers no run can have. All from loopback addresses.
#include "receiver_process.h"
#include "results_database.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray get(const QByteArray& target, const QByteArray& host, quint16 port, const QByteArray& extra = {})
{
    return exchange(connectFrom("127.0.0.1", port), "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
                                                        "Connection: close\r\n\r\n");
}

int openFiles(qint64 pid) { return static_cast<int>(QDir(QString("/proc/%1/fd").arg(pid)).count()) - 2; }

// This test program may hold as many sockets as it is about to open.
bool mayOpen(rlim_t files)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= files) return true;
    if (limit.rlim_max < files) return false;
    limit.rlim_cur = files;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

class Hostile : public TempFolder {
protected:
    std::unique_ptr<ReceiverProcess> journal(QStringList extra = {}, int files = 0)
    {
        auto j = std::make_unique<ReceiverProcess>(QStringList{"--port", "0", "--http", "0", "--listen", "127.0.0.1",
                                                               "--allow", "127.0.0.0/8", "--out",
                                                               QString::fromStdString(dir.string())} +
                                                   extra);
        if (files > 0) j->limitFiles(files);
        EXPECT_TRUE(j->start()) << j->errors().toStdString();
        return j;
    }
    Delivery sendOne(const ReceiverProcess& j, int k)
    {
        return deliver(j.port(), journalMessage(k, "Учень " + std::to_string(k), "5-А", "Дроби", {100}, 120));
    }
};

TEST_F(Hostile, AJournalOutOfFilesTakesMessagesAgainOnceThePeersLetGo)
{
    // 64 files, far fewer than the connections that come.
    auto j = journal({}, 64);
    ASSERT_TRUE(j->running());
    std::vector<int> held;
    for (int k = 0; k < 200; ++k)
        if (const int fd = connectFrom("127.0.0.9", j->port()); fd >= 0) held.push_back(fd);
    ASSERT_TRUE(waitUntil([&] { return j->errors().contains("out of file descriptors"); }, 5000))
        << j->errors().toStdString();
    for (int fd : held) ::close(fd);
    // Accepting goes on by itself: no restart, no message lost for good.
    Delivery d = Delivery::Failed;
    QElapsedTimer clock;
    clock.start();
    for (int k = 1; d != Delivery::Confirmed && clock.elapsed() < 5000; ++k) {
        d = sendOne(*j, k);
        if (d != Delivery::Confirmed) QThread::msleep(50);
    }
    EXPECT_EQ(d, Delivery::Confirmed);
    EXPECT_TRUE(j->running());
}

TEST_F(Hostile, ElevenHundredUnfinishedBoardRequestsNeverStarveThePupilsPort)
{
    if (!mayOpen(1400)) GTEST_SKIP() << "this system lets a program hold fewer than 1,400 files";
    auto j = journal();
    std::vector<int> held;
    for (int k = 0; k < 1100; ++k) {
        const int fd = connectFrom("127.0.1.1", j->boardPort());
        if (fd < 0) continue;
        ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
        held.push_back(fd);
    }
    QThread::msleep(300);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(sendOne(*j, k), Delivery::Confirmed) << k;
    EXPECT_LT(openFiles(j->pid()), 200) << "the board holds a few connections, not every one that comes";
    // The teacher's own browser still gets the board: each computer has its share.
    EXPECT_TRUE(get("/", "127.0.0.1:" + QByteArray::number(j->boardPort()), j->boardPort()).startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(j->errors().contains("board refused 127.0.1.1: too many connections from one computer"));
    for (int fd : held) ::close(fd);
}

TEST_F(Hostile, SlowBoardClientsAreCutAtTheirDeadline)
{
    auto j = journal({"--deadline-ms", "800"});
    std::vector<int> slow;
    for (int k = 0; k < 200; ++k) {
        const std::string source = "127.0.2." + std::to_string(1 + k % 20);
        if (const int fd = connectFrom(source.c_str(), j->boardPort(), "127.0.0.1", 200); fd >= 0) slow.push_back(fd);
    }
    // One byte every 100 ms: always busy, never done.
    QElapsedTimer clock;
    clock.start();
    std::vector<bool> open(slow.size(), true);
    std::size_t stillOpen = slow.size();
    while (stillOpen > 0 && clock.elapsed() < 4000) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (!open[i]) continue;
            char c;
            const ssize_t n = ::recv(slow[i], &c, 1, MSG_DONTWAIT);
            const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                               ::send(slow[i], "G", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
            if (ended) {
                open[i] = false;
                --stillOpen;
            }
        }
        QThread::msleep(100);
    }
    EXPECT_EQ(stillOpen, 0u) << "dribbling clients still held after " << clock.elapsed() << " ms";
    EXPECT_LT(clock.elapsed(), 3000);
    for (int fd : slow) ::close(fd);
    EXPECT_TRUE(get("/", "127.0.0.1:" + QByteArray::number(j->boardPort()), j->boardPort()).startsWith("HTTP/1.1 200"));
}

TEST_F(Hostile, ARequestBodyIsNeverTakenHoweverLargeItSaysItIs)
{
    auto j = journal();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(j->boardPort());
    const int fd = connectFrom("127.0.0.1", j->boardPort(), "127.0.0.1", 3000);
    ASSERT_GE(fd, 0);
    const QByteArray head = "POST /api/runs HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 671088640\r\n\r\n";
    ::send(fd, head.constData(), static_cast<std::size_t>(head.size()), MSG_NOSIGNAL);
    const std::string block(1 << 20, 'x');
    std::size_t sent = 0;
    QElapsedTimer clock;
    clock.start();
    // As fast as it goes, until the board stops taking it.
    while (sent < (256u << 20) && clock.elapsed() < 5000) {
        const ssize_t n = ::send(fd, block.data(), block.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    const QByteArray answer = exchange(fd, {});
    EXPECT_LT(sent, 64u << 20) << "bytes the board let come";
    EXPECT_TRUE(answer.isEmpty() || answer.startsWith("HTTP/1.1 405")) << answer.left(200).toStdString();
    EXPECT_LT(j->peakKilobytes(), 64 * 1024) << "kilobytes at the peak";
    EXPECT_TRUE(j->running());
    // A body where the board takes none is refused before a byte of it is read.
    EXPECT_TRUE(get("/api/runs", host, j->boardPort(), "Content-Length: 10\r\n").startsWith("HTTP/1.1 413"));
    EXPECT_TRUE(get("/api/runs", host, j->boardPort(), "Transfer-Encoding: chunked\r\n").startsWith("HTTP/1.1 413"));
}

TEST_F(Hostile, OnlyRequestsThatNameTheBoardAreAnswered)
{
    auto j = journal();
    ASSERT_EQ(sendOne(*j, 1), Delivery::Confirmed);
    const QByteArray port = QByteArray::number(j->boardPort());
    struct Case {
        QByteArray host;
        const char* status;
    } const cases[] = {
        {"127.0.0.1:" + port, "200"},
        {"localhost:" + port, "200"},
        {QHostInfo::localHostName().toLatin1() + ":" + port, "200"},
        // A page of another site whose name its owner pointed at this computer.
        {"evil.example:" + port, "421"},
        {"evil.example", "421"},
        {"127.0.0.1:1" + port, "421"},
        {"127.0.0.2:" + port, "421"},
        {"[::1]:" + port, "421"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const QByteArray answer = get("/api/runs", c.host, j->boardPort());
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + QByteArray(c.status))) << answer.left(100).toStdString();
        if (QByteArray(c.status) != "200") {
            EXPECT_FALSE(answer.contains("Учень")) << "no pupil's name goes out";
        }
    }
    const auto ask = [&](const QByteArray& request) { return exchange(connectFrom("127.0.0.1", j->boardPort()), request); };
    EXPECT_TRUE(ask("GET / HTTP/1.1\r\nConnection: close\r\n\r\n").startsWith("HTTP/1.1 400")) << "no Host at all";
    EXPECT_TRUE(ask("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nHost: evil.example\r\n\r\n").startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(ask("GET / HTTP/1.0\r\n\r\n").startsWith("HTTP/1.1 200")) << "an old client that names nothing";
    EXPECT_TRUE(ask("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nX: " + QByteArray(9000, 'x') + "\r\n\r\n")
                    .startsWith("HTTP/1.1 431"));
}

TEST_F(Hostile, AMessageWithNumbersNoRunCanHaveIsRefusedWithTheReason)
{
    auto j = journal();
    Text impossible = journalMessage(1, "Учень", "5-А", "Дроби", {100}, 120);
    impossible.replace(impossible.find("\r\n120\r\n"), 7, "\r\n-999999999\r\n");
    EXPECT_EQ(deliver(j->port(), impossible), Delivery::Confirmed) << "taken, and kept aside";
    ASSERT_TRUE(waitUntil([&] { return j->errors().contains("out of range"); }, 3000));
    EXPECT_TRUE(j->errors().contains("line 13: the score -999999999 is out of range")) << j->errors().toStdString();
    DatabaseTarget target;
    target.file = QString::fromStdString((dir / "journal.sqlite").string());
    ResultsDatabase d(target);
    ASSERT_TRUE(d.open());
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM runs"), 0);
    EXPECT_EQ(d.number("SELECT COUNT(*) FROM rejected WHERE reason LIKE '%score -999999999 is out of range%'"), 1);
}

} // namespace
