// sot-journal as the socket tests run it: the program beside the test
// program, on 127.0.0.1 only, started, stopped, continued and killed as a
// teacher's computer would be switched off, frozen and thawed.
#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <functional>

// Runs the event loop until done() holds; false after timeoutMs.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A loopback port nobody listens on (taken and given back at once).
quint16 freePort();

// A process's peak memory (VmHWM) in kilobytes, read from the system; -1 when it is gone.
long peakKilobytesOf(qint64 pid);

// A blocking TCP connection from the loopback address `source` to to:port,
// with reads and writes that give up after timeoutMs; -1 when it cannot connect.
int connectFrom(const char* source, quint16 port, const char* to = "127.0.0.1", int timeoutMs = 1000);
// Writes the bytes (if any) and reads until the peer closes, resets or is
// quiet for the connection's time-out; then closes it.
QByteArray exchange(int fd, const QByteArray& bytes);

class JournalProcess {
public:
    JournalProcess(quint16 port, std::filesystem::path out, QStringList extra = {});
    ~JournalProcess();
    // Starts it (again); true once it listens.
    bool start();
    void kill();   // as a power cut: no chance to close anything
    void freeze(); // stopped, not dead: connections are taken, nothing is read
    void thaw();
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    // What it printed so far.
    QString output();
    QString errors();
    // Its peak memory (VmHWM) in kilobytes, read from the system.
    long peakKilobytes() const;

private:
    quint16 port_;
    std::filesystem::path out_;
    QStringList extra_;
    QProcess process_;
    QString output_, errors_;
};
