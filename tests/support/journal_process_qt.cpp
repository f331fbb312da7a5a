/*
 * Drives the journal program as a child process and talks to it over plain blocking sockets. A
 * test takes a port from freePort, starts the process, then sends bytes with connectFrom and
 * exchange. Waiting goes through waitUntil, which keeps Qt events flowing, and signals stop,
 * continue or end the child.
 */
#include "support/journal_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <random>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        // Without this the test program's own Qt objects would get no events while it waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// A port below the range the system hands out to the connections it opens
// (32768 and up): a port it picked itself could be taken, between this probe
// and the journal's listening, by any test's outgoing connection of a
// parallel run.
quint16 freePort()
{
    std::random_device pick;
    std::uniform_int_distribution<int> below(10000, 32000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(below(pick));
        QTcpServer probe;
        // Leaving the scope destroys the probe, which closes it and leaves the port free for the
        // caller.
        if (probe.listen(QHostAddress::LocalHost, port)) return port;
    }
    QTcpServer probe;
    // Fallback after 200 taken ports: port 0 lets the system choose, and the number is read while
    // the probe still listens.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int connectFrom(const char* source, quint16 port, const char* to, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    const timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in from{}, at{};
    from.sin_family = at.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::inet_pton(AF_INET, to, &at.sin_addr);
    at.sin_port = htons(port);
    // The source port stays 0, so the system picks one; only the source address is fixed.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes ownership of fd. A -1 from connectFrom may be passed straight in and gives an empty
// answer.
QByteArray exchange(int fd, const QByteArray& bytes)
{
    QByteArray got;
    if (fd < 0) return got;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    if (!bytes.isEmpty()) ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    char buf[4096];
    // A close gives 0, a reset or time-out -1; either ends the loop and keeps what was read.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, n);
    ::close(fd);
    return got;
}

JournalProcess::JournalProcess(quint16 port, std::filesystem::path out, QStringList extra)
    : port_(port), out_(std::move(out)), extra_(std::move(extra))
{
}

JournalProcess::~JournalProcess()
{
    // With no process the pid is 0, and a signal to 0 would go to the test's own process group.
    if (process_.state() == QProcess::NotRunning) return;
    // A stopped process does not act on SIGTERM until it is continued.
    thaw();
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(3000);
}

bool JournalProcess::start()
{
    if (running()) return true;
    const QString program = QCoreApplication::applicationDirPath() + "/sot-journal";
    QStringList args = {"--port", QString::number(port_), "--out", QString::fromStdString(out_.string())};
    if (!extra_.contains("--listen")) args << "--listen" << "127.0.0.1";
    // The socket tests read the messages back from the text files.
    args << "--files";
    process_.start(program, args + extra_);
    if (!process_.waitForStarted(5000)) return false;
    // Waits for a first whole line or for the exit, so a program that dies early does not use up
    // the time-out.
    return waitUntil([this] { return process_.canReadLine() || process_.state() != QProcess::Running; }) &&
           output().startsWith("listening on");
}

void JournalProcess::kill()
{
    if (!running()) return;
    // Collects what was printed before the process goes.
    output();
    errors();
    process_.kill();
    process_.waitForFinished(3000);
}

void JournalProcess::freeze() { ::kill(static_cast<pid_t>(pid()), SIGSTOP); }

void JournalProcess::thaw() { ::kill(static_cast<pid_t>(pid()), SIGCONT); }

// Reading empties the process's buffer, so the text is gathered in output_ and each call returns
// everything since the first start.
QString JournalProcess::output() { return output_ += QString::fromUtf8(process_.readAllStandardOutput()); }

QString JournalProcess::errors() { return errors_ += QString::fromUtf8(process_.readAllStandardError()); }

long JournalProcess::peakKilobytes() const { return peakKilobytesOf(process_.processId()); }

long peakKilobytesOf(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // For "VmHWM:  5124 kB" the six-character label is cut off and the first word, 5124, is
    // returned.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
