#include "platform/tcp_result_sender.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

struct TcpResultSender::Connection {
    QTcpSocket* socket = nullptr;
    QTimer* timer = nullptr;
    QByteArray message;
    qint64 written = 0;
    bool failed = false;
    std::function<void(bool)> done;
};

TcpResultSender::TcpResultSender(int timeoutMs, QObject* parent) : QObject(parent), timeoutMs_(timeoutMs) {}

TcpResultSender::~TcpResultSender()
{
    // Nobody waits for an answer any more: the messages stay in the outbox.
    for (Connection* c : connections_) {
        c->socket->disconnect(this);
        c->socket->abort();
        delete c;
    }
}

void TcpResultSender::send(const JournalEndpoint& to, const Text& message, std::function<void(bool)> done)
{
    auto* c = new Connection;
    c->socket = new QTcpSocket(this);
    c->timer = new QTimer(c->socket);
    c->message = QByteArray(message.data(), static_cast<qsizetype>(message.size()));
    c->done = std::move(done);
    connections_.push_back(c);

    c->timer->setSingleShot(true);
    connect(c->timer, &QTimer::timeout, this, [this, c] { finish(c, false); });
    connect(c->socket, &QTcpSocket::connected, this, [c] {
        c->socket->write(c->message);
        c->socket->disconnectFromHost();
    });
    connect(c->socket, &QTcpSocket::bytesWritten, this, [c](qint64 n) { c->written += n; });
    connect(c->socket, &QTcpSocket::errorOccurred, this, [this, c] {
        c->failed = true;
        finish(c, false);
    });
    connect(c->socket, &QTcpSocket::disconnected, this,
            [this, c] { finish(c, !c->failed && c->written == c->message.size()); });
    c->timer->start(timeoutMs_);
    c->socket->connectToHost(QString::fromStdString(to.host), static_cast<quint16>(to.port));
}

void TcpResultSender::finish(Connection* c, bool delivered)
{
    const auto it = std::find(connections_.begin(), connections_.end(), c);
    if (it == connections_.end()) return;
    connections_.erase(it);
    c->socket->disconnect(this);
    c->timer->disconnect(this);
    c->timer->stop();
    if (!delivered) c->socket->abort();
    c->socket->deleteLater();
    auto done = std::move(c->done);
    delete c;
    // Last: the callback may start the next connection.
    done(delivered);
}
