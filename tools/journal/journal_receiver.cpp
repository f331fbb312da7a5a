#include "journal_receiver.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// A message of 60 tasks is a few kilobytes; far more is not a message.
constexpr qint64 kMaxMessage = 1 << 20;
// A sender that neither writes nor closes for this long is dropped.
constexpr int kIdleMs = 30000;

std::string peerOf(const QTcpSocket* s) { return s->peerAddress().toString().toStdString(); }

} // namespace

JournalReceiver::JournalReceiver(JournalStore& store, QObject* parent) : QObject(parent), store_(store)
{
    connect(&server_, &QTcpServer::newConnection, this, &JournalReceiver::accept);
}

bool JournalReceiver::listen(const QHostAddress& address, quint16 port) { return server_.listen(address, port); }

void JournalReceiver::report(const std::string& line, bool ok)
{
    std::FILE* to = ok ? stdout : stderr;
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
}

void JournalReceiver::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto bytes = std::make_shared<QByteArray>();
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        const std::string peer = peerOf(socket);
        const auto drop = [this, socket, bytes, peer](const char* reason) {
            socket->disconnect(this);
            report(store_.keepAside(Text(bytes->constData(), static_cast<std::size_t>(bytes->size())), peer, reason),
                   false);
            socket->abort();
            socket->deleteLater();
        };
        connect(idle, &QTimer::timeout, this, [drop] { drop("the sender neither wrote nor closed"); });
        connect(socket, &QTcpSocket::readyRead, this, [socket, bytes, idle, drop] {
            bytes->append(socket->readAll());
            if (bytes->size() > kMaxMessage) return drop("longer than a message can be");
            idle->start(kIdleMs);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, bytes, peer] {
            socket->disconnect(this);
            bytes->append(socket->readAll());
            const std::string at = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
            const std::string line =
                store_.keep(Text(bytes->constData(), static_cast<std::size_t>(bytes->size())), peer, at);
            report(line, line.rfind("received", 0) == 0);
            socket->deleteLater();
        });
        idle->start(kIdleMs);
    }
}
