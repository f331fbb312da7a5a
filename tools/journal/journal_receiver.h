// The listening side of sot-journal: accepts connections from the allowed
// addresses, takes everything a sender writes until its half-close, has it
// kept (with the others that came in the same turn of the event loop) and
// only then closes its own side, which is the sender's confirmation. A
// receiver that dies first, or a store that could not keep the message,
// resets the connection instead, so the sender keeps the message and sends
// it again.
#pragma once
#include "confirmations.h"
#include "group_commit.h"
#include "listener.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

struct ReceiverLimits {
    // From the accept to the sender's half-close; a sender that dribbles
    // its bytes is dropped when it runs out, however steadily it writes.
    int deadlineMs = 10000;
    // The bytes one connection and all of them together may hold.
    std::size_t connectionBytes = 256 * 1024;
    std::size_t totalBytes = 16u << 20;
    int connections = 256;
    // What is handed on of a stream that went wrong: the keepers keep no more of it.
    std::size_t asideBytes = 16 * 1024;
};

using AddressRange = std::pair<QHostAddress, int>; // an address and its prefix length

// Loopback only: what a receiver accepts unless it is opened to a classroom.
std::vector<AddressRange> loopbackOnly();
// "192.168.1.0/24,10.0.0.7" -> ranges; false when a part is no address or range.
bool parseRanges(const QString& text, std::vector<AddressRange>* ranges);
bool inRanges(const QHostAddress& peer, const std::vector<AddressRange>& ranges);

class JournalReceiver : public QObject {
public:
    // The keepers are opened here, on this thread, which does all the writing.
    JournalReceiver(const GroupCommit::Open& store, std::vector<AddressRange> allowed, ReceiverLimits limits = {},
                    QObject* parent = nullptr);
    ~JournalReceiver() override;
    // QHostAddress::Any: IPv4 and IPv6 peers alike.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return listener_.port(); }
    QString error() const { return listener_.error(); }

private:
    struct Connection;

    void accept(int fd, const QHostAddress& peer);
    void readable(Connection* c);
    // The rest of the message is waited for by the event loop.
    void watch(Connection* c);
    void drop(Connection* c, const std::string& reason);
    // From inside the connection's own notifier, its objects go later. A
    // kept message's confirmation goes with the others of its batch.
    void finish(Connection* c, bool confirm, bool fromItsNotifier = true, bool withTheBatch = false);
    void confirmTheBatch();
    void overdue();
    void watchDeadlines();
    std::string now();

    std::vector<AddressRange> allowed_;
    ReceiverLimits limits_;
    Listener listener_;
    // In the order they came, which is the order of their deadlines.
    std::deque<std::unique_ptr<Connection>> connections_;
    std::size_t held_ = 0;
    QTimer deadlines_;
    long long stampSecond_ = -1;
    std::string stamp_;
    std::vector<int> confirmed_;
    Confirmations confirmations_;
    std::unique_ptr<GroupCommit> store_;
};
