// A PostgreSQL server of the test's own: a fresh cluster in a temporary
// folder, listening on a socket in that folder only, stopped and removed at
// the end. The server refuses to run as root, so as root it runs as the
// "postgres" user of the system's package, on a folder handed to that user.
#pragma once
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PostgresServer {
public:
    // durable: every commit on the disk, as a school's server keeps it (the
    // tests' servers skip that, which only a power cut could tell).
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    // Empty when the server is up; otherwise why it is not (for a skip or a failure).
    QString problem() const { return problem_; }
    // True when the server binaries are simply not installed.
    bool absent() const { return absent_; }
    // The address sot-journal takes with --db.
    QString url() const;
    // Stopped and started again, as a school's server after an update.
    bool restart();
    // The same in two steps, with the journal's messages arriving in between.
    bool stop();
    bool start();

private:
    bool run(const QString& program, const QStringList& args, int timeoutMs);

    QString options() const;

    QString bin_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString problem_;
    bool absent_ = false;
    bool started_ = false;
    bool durable_ = false;
    int uid_ = -1, gid_ = -1;
};
