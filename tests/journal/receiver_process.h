// sot-journal as the journal's own tests run it: a process beside the test
// program with the options of the test, its ports read from what it prints,
// and a sender that delivers one message the way the program does.
#pragma once
#include "core/text.h"
#include "support/journal_process.h"

#include <QProcess>
#include <QStringList>

class ReceiverProcess {
public:
    explicit ReceiverProcess(QStringList args);
    ~ReceiverProcess();
    // True once it listens (and serves the board, when asked).
    bool start() { return launch() && started(); }
    // The same in two steps, for receivers that start side by side.
    bool launch();
    bool started();
    quint16 port() const { return port_; }
    quint16 boardPort() const { return board_; }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    long peakKilobytes() const;
    // Gives it no more than this many open files, as a small system would (before launch).
    void limitFiles(int files);
    QString output();
    QString errors();

private:
    QStringList args_;
    // What it prints goes to files: a test busy sending reads no pipe, and
    // a full pipe would stop the receiver in the middle of its work.
    QString outFile_, errFile_;
    QProcess process_;
    QString output_, errors_;
    quint16 port_ = 0, board_ = 0;
};

enum class Delivery { Confirmed, Refused, Failed };
// Connects from 127.0.0.1, writes the message, half-closes and waits for the
// receiver's own close (the confirmation) or a reset.
Delivery deliver(quint16 port, const Text& message, int timeoutMs = 5000);

// A well-formed message of `tasks` tasks, saved at 10:00 on savedOn (DD.MM.YY,
// today when empty); `k` makes it unique.
Text journalMessage(int k, const std::string& pupil, const std::string& className, const std::string& test,
                    const std::vector<int>& percents, int score, const std::string& savedOn = {});
