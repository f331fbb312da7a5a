// The journal messages over TCP: one connection per message, written once
// the connection is established, then closed. Nothing is ever read back.
#pragma once
#include "results/result_sender.h"

#include <QObject>

class QTcpSocket;

class TcpResultSender : public QObject, public ResultSender {
    Q_OBJECT
public:
    // A journal computer that does not answer within timeoutMs counts as
    // unreachable; the message then waits for the next send.
    explicit TcpResultSender(int timeoutMs = 10000, QObject* parent = nullptr);
    ~TcpResultSender() override;

    void send(const JournalEndpoint& to, const Text& message, std::function<void(bool delivered)> done) override;

private:
    struct Connection;
    void finish(Connection* c, bool delivered);

    int timeoutMs_;
    std::vector<Connection*> connections_;
};
