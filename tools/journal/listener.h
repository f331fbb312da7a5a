// A listening TCP socket for the journal's two ports, watched by the event
// loop of the thread that made it. The "any" address takes IPv4 and IPv6
// peers on one socket (IPv4 ones appear as themselves, not as mapped IPv6
// addresses). When the process has run out of file descriptors, a waiting
// connection is taken on a spare descriptor kept for that and closed at once,
// so the queue never stays full and accepting goes on by itself once
// descriptors are free again.
#pragma once
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

class Listener : public QObject {
public:
    // fd: the accepted connection, non-blocking, now owned by the callee.
    using Accepted = std::function<void(int fd, const QHostAddress& peer)>;

    Listener(Accepted accepted, std::string name, QObject* parent = nullptr);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // QHostAddress::Any: every address of both families.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return port_; }
    QString error() const { return error_; }

private:
    void readable();
    void shedOne();

    Accepted accepted_;
    std::string name_; // in what it prints: "receiver", "board"
    int fd_ = -1;
    int spare_ = -1;
    quint16 port_ = 0;
    QString error_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> pause_;
    qint64 lastSaid_ = 0;
};

// An IPv4 peer of a dual-stack socket as itself.
QHostAddress plainAddress(const QHostAddress& address);
