// The live class board: a small read-only web site over the results
// database, on a thread of its own with its own connection to the database,
// so that a large page never holds up a pupil's delivery. The page lists
// the runs saved today and asks for new ones every second; a test's page
// shows its three monitoring charts and offers its runs as CSV.
// Only the allowed addresses get an answer; everyone else is cut off before
// a byte of the request is read. Nothing a peer sends can make the board
// hold more than a few connections per computer (and a few dozen in all),
// each for a few seconds per request, or more than one request head per
// connection: it takes no request bodies. A request must name the board by
// an address it listens on (or this computer's name), so that a web page
// elsewhere cannot read the board through a name of its own that it points
// at this computer.
#pragma once
#include "journal_receiver.h"
#include "listener.h"
#include "results_database.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct BoardLimits {
    // Each request with its answer, and the quiet between two requests.
    int deadlineMs = 10000;
    int connections = 64;
    int connectionsPerPeer = 16;
    std::size_t headBytes = 8192;
};

class BoardServer : public QObject {
public:
    // `today` gives the date the list shows, YYYY-MM-DD (a test fixes it).
    // Made on the board's own thread: the database connection is that thread's.
    BoardServer(const DatabaseTarget& target, const DatabaseOptions& options, std::vector<AddressRange> allowed,
                BoardLimits limits = {}, std::function<std::string()> today = {}, QObject* parent = nullptr);
    ~BoardServer() override;
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return listener_.port(); }
    QString error() const { return listener_.error(); }

    struct Request {
        QByteArray method, target, version;
        std::map<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Response {
        int status = 200;
        QByteArray type, body, disposition;
        bool close = false;
    };

private:
    struct Connection;
    void accept(int fd, const QHostAddress& peer);
    void serve(Connection* c);
    void written(Connection* c);
    void end(Connection* c);
    bool namesThisBoard(const QByteArray& host, const QHostAddress& local) const;
    Response answer(const Request& request, const QHostAddress& local);
    Response route(const QString& path, const QString& query);

    ResultsDatabase database_;
    std::vector<AddressRange> allowed_;
    BoardLimits limits_;
    std::function<std::string()> today_;
    Listener listener_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::map<QString, int> perPeer_;
};

// The board's fixed files, in Ukrainian.
extern const char* const kBoardPage;
extern const char* const kBoardScript;
extern const char* const kBoardStyle;
