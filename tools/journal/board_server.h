// The live class board: a small read-only web site over the results
// database. The page lists the runs that arrived today and asks for new ones
// every second; a test's page shows its three monitoring charts and offers
// its runs as CSV. Only the allowed addresses get an answer; everyone else
// is cut off before a byte of the request is read.
#pragma once
#include "journal_receiver.h"
#include "results_database.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QTcpServer>

#include <functional>
#include <vector>

class BoardServer : public QAbstractHttpServer {
public:
    // `today` gives the date the list shows, YYYY-MM-DD (a test fixes it).
    BoardServer(ResultsDatabase& database, std::vector<AddressRange> allowed,
                std::function<std::string()> today = {}, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString error() const { return error_; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    class Gate;
    bool allowed(const QHostAddress& peer) const;

    ResultsDatabase& database_;
    std::vector<AddressRange> allowed_;
    std::function<std::string()> today_;
    Gate* gate_ = nullptr;
    QString error_;
};

// The board's fixed files, in Ukrainian.
extern const char* const kBoardPage;
extern const char* const kBoardScript;
extern const char* const kBoardStyle;
