// The journal messages over TCP: one connection per message. The message is
// written, the sending side closed, and the message counts as delivered only
// when the journal closes its side too, after it has read everything. Bytes
// that merely left for the local socket prove nothing: a journal that hangs
// or dies before reading them never got them. The socket is a plain
// non-blocking one watched by the event loop, so the close of the peer (a
// clean end, not a reset) can be told apart; nothing the peer writes is used.
#pragma once
#include "results/result_sender.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class TcpResultSender : public QObject, public ResultSender {
    Q_OBJECT
public:
    // A journal computer that has not taken and confirmed the message within
    // timeoutMs counts as unreachable; the message then waits in the outbox.
    explicit TcpResultSender(int timeoutMs = 10000, QObject* parent = nullptr);
    ~TcpResultSender() override;

    void send(const JournalEndpoint& to, const Text& message, std::function<void(bool delivered)> done) override;
    // The address of this computer to send from (a computer on two networks,
    // where the journal allows only one of them); empty: the system chooses.
    void sendFrom(std::string address) { from_ = std::move(address); }

private:
    struct Connection;
    void writable(Connection* c);
    void readable(Connection* c);
    void finish(Connection* c, bool delivered);

    int timeoutMs_;
    std::string from_;
    std::vector<std::unique_ptr<Connection>> connections_;
};
