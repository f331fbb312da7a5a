// The journal messages over real sockets on 127.0.0.1: the sender against a
// local server, and whole recorded runs against sot-journal.
#include "session/null_stage.h"
#include "platform/tcp_result_sender.h"
#include "results/outbox.h"
#include "results/result_recorder.h"
#include "session/program.h"
#include "support/finished_run.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// sot-journal beside this test program, listening on 127.0.0.1 only.
class Journal {
public:
    // The process is started right here, so a test has to check started() before it sends anything
    // to the port.
    Journal(quint16 port, const std::filesystem::path& out) : process_(port, out) { started_ = process_.start(); }
    bool started() const { return started_; }
    QString errors() { return process_.errors(); }

private:
    JournalProcess process_;
    bool started_ = false;
};

std::vector<std::string> filesIn(const std::filesystem::path& folder) { return files::regularFiles(folder); }

// Runs, outbox and journal output all live below the temporary folder. The options hold only the
// address; the port goes into each run through finishedRun().
class JournalOverTcp : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.sendToServer = true;
        options.address = {"127", "0", "0", "1"};
    }
    // A finished control-work run of one task, as the engine leaves it.
    std::unique_ptr<Program> finishedRun(const std::string& name, quint16 port)
    {
        // The name comes back as the result file's name and as the message's first line: "a123"
        // gives a123.rez and a message that starts with a123.
        return finishedControlRun(dir, port, name, cpText("Коваль О."));
    }
    // Plays the end of a run: recordRun() writes the result file and queues the message, then
    // sendRun() sends what is queued. It waits until sending has ended, whether delivered or not,
    // so the caller must look at waiting() for the outcome.
    void click(ResultRecorder& recorder, Program& p)
    {
        RecordedMessages messages;
        NullPorts nulls;
        Stage screen = nulls.stage();
        const RecordOutcome out = recorder.recordRun(p, screen, messages, options, currentLocalTime());
        EXPECT_TRUE(out.resultFileWritten);
        EXPECT_TRUE(out.messageQueued);
        recorder.sendRun(p, options);
        EXPECT_TRUE(waitUntil([&] { return !recorder.sending(); }));
    }
    // Opens the outbox afresh from its folder on each call, so the answer does not come from the
    // recorder's own object.
    std::vector<std::filesystem::path> waiting() const { return Outbox(outboxFolder(dir)).waiting(); }

    ResultOptions options;
};

TEST_F(JournalOverTcp, SenderWritesTheWholeMessageAndClosesCleanly)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() reports afterwards.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    bool closed = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        // The message may arrive in several parts, so each part is appended.
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] { received += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [&, s] {
            // Takes what is still buffered before closed is set, because the test compares the
            // bytes as soon as it sees that flag.
            received += s->readAll();
            closed = true;
        });
    });
    TcpResultSender sender;
    const Text message = Text(3000, 'x') + "\r\n";
    int calls = 0;
    bool delivered = false;
    sender.send({"127.0.0.1", server.serverPort()}, message, [&](bool ok) {
        ++calls;
        delivered = ok;
    });
    // The callback and the server's disconnect can come in either order, so both are awaited
    // before the bytes are compared.
    ASSERT_TRUE(waitUntil([&] { return calls > 0 && closed; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received.toStdString(), message);
}

// Runs one sender against four kinds of peer. Taking all the bytes is not enough for a delivery:
// the peer must also end the connection in an orderly way within the time-out.
TEST_F(JournalOverTcp, OnlyAPeerThatReadsAllAndClosesCleanlyConfirmsTheMessage)
{
    enum class Peer { ReadsAndCloses, ReadsAndNeverCloses, ResetsAfterReading, ClosesAtOnce };
    struct Case {
        const char* what;
        Peer peer;
        bool delivered;
    };
    const Case cases[] = {
        {"a journal that reads everything and closes", Peer::ReadsAndCloses, true},
        {"a hung journal that never closes", Peer::ReadsAndNeverCloses, false},
        {"a journal that dies after reading (a reset, not a close)", Peer::ResetsAfterReading, false},
        {"a journal that closes before the message is through", Peer::ClosesAtOnce, false},
    };
    const Text message = Text(200000, 'x') + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        quint16 port = server.serverPort();
        // A hung journal: the system takes the connection and the bytes, nobody reads or closes.
        const int hung = ::socket(AF_INET, SOCK_STREAM, 0);
        // This socket listens but accept() is never called. The kernel still completes the
        // connection from its backlog, so to the sender the peer looks alive but stays silent.
        if (c.peer == Peer::ReadsAndNeverCloses) {
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof at;
            ASSERT_EQ(::bind(hung, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
            ASSERT_EQ(::listen(hung, 4), 0);
            // The port in at was 0, so bind() chose one; getsockname() reads it back for the
            // sender.
            ASSERT_EQ(::getsockname(hung, reinterpret_cast<sockaddr*>(&at), &size), 0);
            port = ntohs(at.sin_port);
        }
        QByteArray received;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            QTcpSocket* s = server.nextPendingConnection();
            // Returns before any handler is connected, so nothing of the message is read.
            if (c.peer == Peer::ClosesAtOnce) return s->close();
            QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
                received += s->readAll();
                // With 200002 bytes on the way, readyRead can fire many times; the reset must wait
                // for the last byte, or the case would not be a death after reading.
                if (received.size() < static_cast<qsizetype>(message.size())) return;
                if (c.peer == Peer::ResetsAfterReading) {
                    // Lingering switched on with 0 seconds makes the close send a reset instead of
                    // the normal end of the connection.
                    const linger now{1, 0};
                    ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                    s->abort();
                }
            });
            QObject::connect(s, &QTcpSocket::disconnected, [&, s] {
                if (c.peer == Peer::ReadsAndCloses) s->close();
            });
        });
        // The time-out is 1500 ms, well below the 5000 ms that the test waits for the callback.
        TcpResultSender sender(1500);
        int calls = 0;
        // Starts as the opposite of what is expected, so the check cannot pass unless the callback
        // has set it.
        bool delivered = !c.delivered;
        QElapsedTimer clock;
        clock.start();
        sender.send({"127.0.0.1", port}, message, [&](bool ok) {
            ++calls;
            delivered = ok;
        });
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 5000));
        EXPECT_EQ(delivered, c.delivered);
        if (c.peer == Peer::ReadsAndNeverCloses) {
            // The 100 ms below the time-out allow for timer inaccuracy.
            EXPECT_GE(clock.elapsed(), 1400); // the whole time-out
        }
        // Gives a late second callback the chance to arrive before the count is checked.
        QThread::msleep(20);
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        ::close(hung);
    }
}

TEST_F(JournalOverTcp, SenderReportsARefusedConnection)
{
    TcpResultSender sender;
    int calls = 0;
    bool delivered = true;
    // Nobody listens on this port, so the connection is refused. delivered starts as true, and
    // only the callback can turn it to false.
    sender.send({"127.0.0.1", freePort()}, "x\r\n", [&](bool ok) {
        ++calls;
        delivered = ok;
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    EXPECT_FALSE(delivered);
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST_F(JournalOverTcp, OneRunDeliversExactlyOneMessage)
{
    const quint16 port = freePort();
    Journal journal(port, dir / "journal");
    ASSERT_TRUE(journal.started());
    TcpResultSender sender;
    ResultRecorder recorder(sender);
    auto p = finishedRun("a123", port);
    click(recorder, *p);
    // A confirmed message has left the outbox.
    EXPECT_TRUE(waiting().empty());
    // The journal is a separate process and may write its file a little after the sender is done,
    // hence the polling.
    ASSERT_TRUE(waitUntil([&] { return filesIn(dir / "journal" / "messages").size() == 1; }));
    recorder.sendRun(*p, options); // a second call after the animation sends nothing more
    // Nothing signals that a message did not come, so the test allows 300 ms for a duplicate to
    // show up.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(filesIn(dir / "journal" / "messages"), std::vector<std::string>{"000001-a123.txt"});
    const Text stored = files::read(dir / "journal" / "messages" / "000001-a123.txt").value();
    // Ten characters: a123, its line end of two, S00 and the first character of the next line end.
    EXPECT_EQ(stored.substr(0, 10), "a123\r\nS00\r");
    EXPECT_FALSE(std::filesystem::exists(dir / "journal" / "malformed"));
    EXPECT_TRUE(journal.errors().isEmpty());
}

TEST_F(JournalOverTcp, WithNobodyListeningTheMessageWaitsAndGoesWithTheNextRun)
{
    // The port is fixed now, but the journal starts on it only after the first run, so the first
    // message meets a refusal.
    const quint16 port = freePort();
    TcpResultSender sender;
    ResultRecorder recorder(sender);
    auto first = finishedRun("a123", port);
    click(recorder, *first);
    // The failed message stays queued, and the result file is written all the same.
    ASSERT_EQ(waiting().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "Base_U" / "Набір" / "Тест" / "a123.rez"));

    Journal journal(port, dir / "journal");
    ASSERT_TRUE(journal.started());
    auto second = finishedRun("b456", port);
    // This one call has to deliver both messages, the older one first, as the journal's numbering
    // below shows.
    click(recorder, *second);
    EXPECT_TRUE(waiting().empty());
    // Waiting for at least two lets a surplus third file reach the exact comparison below instead
    // of running into the time-out here.
    ASSERT_TRUE(waitUntil([&] { return filesIn(dir / "journal" / "messages").size() >= 2; }));
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(filesIn(dir / "journal" / "messages"),
              (std::vector<std::string>{"000001-a123.txt", "000002-b456.txt"}));
    const Text csv = files::read(dir / "journal" / "journal.csv").value();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3); // the heading and one row per run
}

} // namespace
