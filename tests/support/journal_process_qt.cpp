#include "support/journal_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <csignal>

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

JournalProcess::JournalProcess(quint16 port, std::filesystem::path out, QStringList extra)
    : port_(port), out_(std::move(out)), extra_(std::move(extra))
{
}

JournalProcess::~JournalProcess()
{
    if (process_.state() == QProcess::NotRunning) return;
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
    return waitUntil([this] { return process_.canReadLine() || process_.state() != QProcess::Running; }) &&
           output().startsWith("listening on");
}

void JournalProcess::kill()
{
    if (!running()) return;
    output();
    errors();
    process_.kill();
    process_.waitForFinished(3000);
}

void JournalProcess::freeze() { ::kill(static_cast<pid_t>(pid()), SIGSTOP); }

void JournalProcess::thaw() { ::kill(static_cast<pid_t>(pid()), SIGCONT); }

QString JournalProcess::output() { return output_ += QString::fromUtf8(process_.readAllStandardOutput()); }

QString JournalProcess::errors() { return errors_ += QString::fromUtf8(process_.readAllStandardError()); }

long JournalProcess::peakKilobytes() const { return peakKilobytesOf(process_.processId()); }

long peakKilobytesOf(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
