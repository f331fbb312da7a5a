// The listening side of sot-journal: accepts connections from the allowed
// addresses, takes everything a sender writes until its half-close, keeps it
// through the store and only then closes its own side, which is the
// sender's confirmation. A receiver that dies first resets the connection
// instead, so the sender keeps the message and sends it again.
#pragma once
#include "message_keeper.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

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
};

using AddressRange = std::pair<QHostAddress, int>; // an address and its prefix length

// Loopback only: what a receiver accepts unless it is opened to a classroom.
std::vector<AddressRange> loopbackOnly();
// "192.168.1.0/24,10.0.0.7" -> ranges; false when a part is no address or range.
bool parseRanges(const QString& text, std::vector<AddressRange>* ranges);

class JournalReceiver : public QObject {
public:
    JournalReceiver(MessageKeeper& store, std::vector<AddressRange> allowed, ReceiverLimits limits = {},
                    QObject* parent = nullptr);
    ~JournalReceiver() override;
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString error() const { return server_.errorString(); }

private:
    struct Connection;
    class Server : public QTcpServer {
    public:
        explicit Server(JournalReceiver& owner) : owner_(owner) {}

    protected:
        void incomingConnection(qintptr descriptor) override { owner_.accept(static_cast<int>(descriptor)); }

    private:
        JournalReceiver& owner_;
    };

    void accept(int fd);
    void readable(Connection* c);
    void drop(Connection* c, const std::string& reason);
    void finish(Connection* c, bool confirm);
    bool allowed(const QHostAddress& peer) const;
    void report(const std::string& line, bool ok);

    MessageKeeper& store_;
    std::vector<AddressRange> allowed_;
    ReceiverLimits limits_;
    Server server_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::size_t held_ = 0;
};
