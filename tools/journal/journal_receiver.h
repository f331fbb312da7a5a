// The listening side of sot-journal: accepts connections, takes everything
// a sender writes until it closes, and hands it to the store.
#pragma once
#include "journal_store.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class JournalReceiver : public QObject {
public:
    explicit JournalReceiver(JournalStore& store, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString error() const { return server_.errorString(); }

private:
    void accept();
    void report(const std::string& line, bool ok);

    JournalStore& store_;
    QTcpServer server_;
};
