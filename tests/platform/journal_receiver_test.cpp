// sot-journal against senders that are no program of ours: one that
// dribbles, hundreds that hold memory, a stream of junk, a computer outside
// the classroom. All on 127.0.0.1 (and 127.0.0.2, which is loopback too).
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A well-formed message of one task.
Text messageOf(const std::string& result)
{
    Text m;
    for (const char* line : {"S00", "75", "09:05:00", "2", "0", "1", "Коваль", " -", "07.03.25", "Тест", "100", "120",
                             "1", "100", "A"})
        m += cpText(line) + "\r\n";
    return result + "\r\n" + m;
}

// A blocking client socket from the source address to the journal; -1 when it cannot connect.
int connectFrom(const char* source, quint16 port) { return ::connectFrom(source, port, "127.0.0.1", 3000); }

bool sendAll(int fd, const Text& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Answer { Closed, Reset, Nothing };

// What the journal does with the connection: closes it cleanly (it kept
// what it got), resets it, or nothing within the socket's time-out.
Answer answerOf(int fd)
{
    char c;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n == 0) return Answer::Closed;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Answer::Nothing : Answer::Reset;
}

Answer sendMessage(const char* source, quint16 port, const Text& bytes)
{
    const int fd = connectFrom(source, port);
    if (fd < 0) return Answer::Reset;
    const bool sent = sendAll(fd, bytes) && ::shutdown(fd, SHUT_WR) == 0;
    const Answer a = sent ? answerOf(fd) : Answer::Reset;
    ::close(fd);
    return a;
}

class JournalReceiverLimits : public TempFolder {
protected:
    std::vector<std::string> kept(const char* sub) const { return files::regularFiles(dir / "journal" / sub); }
};

TEST_F(JournalReceiverLimits, ASenderThatDribblesIsDroppedAtTheDeadlineHoweverSteadily)
{
    const quint16 port = freePort();
    JournalProcess journal(port, dir / "journal", {"--deadline-ms", "700"});
    ASSERT_TRUE(journal.start());
    const int slow = connectFrom("127.0.0.1", port);
    ASSERT_GE(slow, 0);
    QElapsedTimer clock;
    clock.start();
    // One byte every 100 ms, never a half-close: an idle time-out would never fire.
    bool dropped = false;
    while (!dropped && clock.elapsed() < 4000) {
        dropped = !sendAll(slow, "x");
        QThread::msleep(100);
    }
    EXPECT_TRUE(dropped || answerOf(slow) == Answer::Reset);
    EXPECT_LT(clock.elapsed(), 4000);
    ::close(slow);
    ASSERT_TRUE(waitUntil([&] { return journal.errors().contains("did not finish in time"); }, 3000));
    EXPECT_TRUE(kept("messages").empty());
}

TEST_F(JournalReceiverLimits, HundredsOfSendersHoldingMemoryAreCapped)
{
    const quint16 port = freePort();
    JournalProcess journal(port, dir / "journal");
    ASSERT_TRUE(journal.start());
    // Each just under a connection's share, none ever finishing: 72 MB in all.
    const Text share(240 * 1024, 'x');
    std::vector<int> open;
    int refused = 0;
    for (int k = 0; k < 300; ++k) {
        const int fd = connectFrom("127.0.0.1", port);
        if (fd < 0 || !sendAll(fd, share)) ++refused;
        if (fd >= 0) open.push_back(fd);
    }
    QThread::msleep(300);
    const long peak = journal.peakKilobytes();
    for (int fd : open) ::close(fd);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 48 * 1024) << "kilobytes at the peak";
    EXPECT_TRUE(waitUntil([&] { return journal.errors().contains("more than the journal holds at once"); }, 3000));
    std::printf("300 senders of 240 KiB each: the journal's peak memory %ld KiB, %d refused or dropped while sending\n",
                peak, refused);
    // Afterwards a real message goes through as ever.
    EXPECT_EQ(sendMessage("127.0.0.1", port, messageOf("a123")), Answer::Closed);
    EXPECT_EQ(kept("messages").size(), 1u);
}

TEST_F(JournalReceiverLimits, RejectedStreamsKeepOnlyABoundedQuarantine)
{
    const quint16 port = freePort();
    JournalProcess journal(port, dir / "journal");
    ASSERT_TRUE(journal.start());
    const Text junk(100 * 1024, '\x07');
    for (int k = 0; k < 150; ++k) EXPECT_EQ(sendMessage("127.0.0.1", port, junk), Answer::Closed);
    const auto quarantine = kept("malformed");
    EXPECT_EQ(quarantine.size(), 100u);
    std::uintmax_t bytes = 0;
    for (const std::string& name : quarantine)
        bytes += std::filesystem::file_size(dir / "journal" / "malformed" / name);
    EXPECT_LE(bytes, 100u * 16 * 1024); // not the 15 MB that came
    EXPECT_EQ(quarantine.back(), "000150.txt");
}

TEST_F(JournalReceiverLimits, OnlyTheAllowedAddressesMaySend)
{
    const quint16 port = freePort();
    {
        // Without --allow it listens on this computer only.
        QProcess byDefault;
        byDefault.start(QCoreApplication::applicationDirPath() + "/sot-journal",
                        {"--port", QString::number(port), "--out", QString::fromStdString((dir / "journal").string())});
        ASSERT_TRUE(byDefault.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return byDefault.canReadLine(); }, 5000));
        EXPECT_EQ(byDefault.readLine().trimmed().toStdString(), "listening on 127.0.0.1:" + std::to_string(port));
        byDefault.kill();
        byDefault.waitForFinished(3000);
    }
    // Opened to one "classroom" address: 127.0.0.2 may send, 127.0.0.1 may not.
    JournalProcess journal(port, dir / "journal", {"--allow", "127.0.0.2/32", "--listen", "127.0.0.1"});
    ASSERT_TRUE(journal.start());
    EXPECT_EQ(sendMessage("127.0.0.1", port, messageOf("a123")), Answer::Reset);
    EXPECT_EQ(sendMessage("127.0.0.2", port, messageOf("b456")), Answer::Closed);
    EXPECT_EQ(kept("messages"), std::vector<std::string>{"000001-b456.txt"});
    ASSERT_TRUE(waitUntil([&] { return journal.errors().contains("refused 127.0.0.1"); }, 3000));
}

TEST(JournalArguments, AnAllowListThatIsNoRangeIsRefused)
{
    QProcess journal;
    journal.start(QCoreApplication::applicationDirPath() + "/sot-journal",
                  {"--port", "0", "--out", "/nonexistent", "--allow", "192.168.1.0/99"});
    ASSERT_TRUE(journal.waitForFinished(5000));
    EXPECT_EQ(journal.exitCode(), 2);
}

} // namespace
