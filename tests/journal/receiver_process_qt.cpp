#include "receiver_process.h"
#include "support/journal_process.h"

#include "core/cp1251.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

ReceiverProcess::ReceiverProcess(QStringList args) : args_(std::move(args))
{
    static int next = 0;
    const QString stem = QDir::temp().filePath(QString("sot-journal-%1-%2").arg(QCoreApplication::applicationPid()).arg(++next));
    outFile_ = stem + ".out";
    errFile_ = stem + ".err";
    process_.setStandardOutputFile(outFile_);
    process_.setStandardErrorFile(errFile_);
}

ReceiverProcess::~ReceiverProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    QFile::remove(outFile_);
    QFile::remove(errFile_);
}

long ReceiverProcess::peakKilobytes() const { return peakKilobytesOf(process_.processId()); }

void ReceiverProcess::limitFiles(int files)
{
    process_.setChildProcessModifier([files] {
        const rlimit limit{static_cast<rlim_t>(files), static_cast<rlim_t>(files)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
}

bool ReceiverProcess::launch()
{
    process_.start(QCoreApplication::applicationDirPath() + "/sot-journal", args_);
    return process_.waitForStarted(5000);
}

bool ReceiverProcess::started()
{
    const bool board = args_.contains("--http");
    const QRegularExpression listening("listening on [^\\n]*:(\\d+)\\n"), serving("class board on [^\\n]*:(\\d+)\\n");
    const bool up = waitUntil([&] {
        const QString out = output();
        return process_.state() != QProcess::Running ||
               (out.contains(listening) && (!board || out.contains(serving)) && out.contains("keeping runs in"));
    });
    if (!up || process_.state() != QProcess::Running) return false;
    port_ = static_cast<quint16>(listening.match(output_).captured(1).toUInt());
    if (board) board_ = static_cast<quint16>(serving.match(output_).captured(1).toUInt());
    return true;
}

namespace {

QString contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

QString ReceiverProcess::output() { return output_ = contentOf(outFile_); }

QString ReceiverProcess::errors() { return errors_ = contentOf(errFile_); }

Delivery deliver(quint16 port, const Text& message, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return Delivery::Failed;
    }
    std::size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            return Delivery::Refused;
        }
        done += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, 0);
    ::close(fd);
    if (n == 0) return Delivery::Confirmed;
    return n < 0 && errno == ECONNRESET ? Delivery::Refused : Delivery::Failed;
}

Text journalMessage(int k, const std::string& pupil, const std::string& className, const std::string& test,
                    const std::vector<int>& percents, int score, const std::string& savedOn)
{
    int success = 0;
    for (int p : percents) success += p;
    success = percents.empty() ? 100 : success / static_cast<int>(percents.size());
    // Saved today unless told: the board shows the runs of the day they were done.
    const std::string today = savedOn.empty() ? QDate::currentDate().toString("dd.MM.yy").toStdString() : savedOn;
    std::vector<std::string> lines = {"m" + std::to_string(100 + k % 899), "S07", std::to_string(60 + k),
                                      "10:00:00", "4", "0", "1", pupil, className, today, test,
                                      std::to_string(success), std::to_string(score),
                                      std::to_string(percents.size())};
    for (int p : percents) lines.push_back(std::to_string(p));
    for (std::size_t t = 0; t < percents.size(); ++t) lines.push_back(percents[t] == 100 ? "A" : "B");
    Text m;
    for (const std::string& line : lines) m += cpText(line) + "\r\n";
    return m;
}
