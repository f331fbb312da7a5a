/*
 * Serves the class board over plain HTTP, one request at a time on each connection. accept() turns
 * away strangers and crowds and ties the socket's signals to serve(), written() and end(). serve()
 * gathers bytes until a head is whole, has answer() check it and route() query the database, then
 * writes the reply; written() lets the next request in once that reply has left. A connection
 * stands in connections_ and is counted once in perPeer_ under its peer, and end() undoes both
 * together, so the two must change in step.
 */
#include "board_server.h"
#include "board_analysis.h"
#include "board_text.h"
#include "chart_svg.h"
#include "results/item_analysis_json.h"
#include "results/table_text.h"

#include <QDate>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What every answer carries: nothing of it may be framed, sniffed into a
// script, or load anything from elsewhere.
const QByteArray kPolicy = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                           "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// A code without a case still gets a phrase, so the status line is complete for whatever number a
// response carries.
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// With close left false, the client's own headers decide whether the connection stays open,
// through keepsAlive().
BoardServer::Response text(int status, const char* utf8, bool close = false)
{
    return {status, "text/plain; charset=utf-8", QByteArray(utf8) + "\n", {}, close};
}

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

// A missing key gives an empty string, which in a RunFilter means no narrowing.
std::string item(const QUrlQuery& q, const char* key) { return q.queryItemValue(key, QUrl::FullyDecoded).toStdString(); }

std::string testPage(const std::string& test, const std::string& className, const ChartFigures& f,
                     const ItemAnalysis& analysis, std::size_t runs)
{
    // The CSV link repeats the page's own test and class, so the download holds the same
    // selection. A test "A & B" of class 5 gives name=A%20%26%20B&class=5, and the & that is left,
    // the separator, becomes &amp; when the query is put into the href.
    const std::string query = "name=" + QUrl::toPercentEncoding(QString::fromStdString(test)).toStdString() +
                              (className.empty() ? std::string()
                                                 : "&class=" + QUrl::toPercentEncoding(QString::fromStdString(className)).toStdString());
    std::string title = "Тест «" + htmlEscaped(test) + "»";
    if (!className.empty()) title += ", клас " + htmlEscaped(className);
    return "<!DOCTYPE html>\n<html lang=\"uk\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title><link rel=\"stylesheet\" href=\"/board.css\"></head><body class=\"test\"><header><h1>" + title +
           "</h1><nav><a href=\"/\">← Дошка класу</a> <a id=\"csv\" href=\"/test.csv?" + htmlEscaped(query) +
           "\" download>Завантажити CSV</a></nav><p class=\"count\">Результатів: <span id=\"runs\">" +
           std::to_string(runs) + "</span></p></header><main class=\"charts\">" + resultChartSvg(f) +
           achievementChartSvg(f) + successChartSvg(f) + analysisChartSvg(analysis) + "</main>" +
           analysisSectionHtml(analysis) + "</body></html>\n";
}

// The head of one request, when the bytes hold a whole one: its length
// (up to the blank line), 0 while it is not whole yet.
std::size_t headLength(const QByteArray& in)
{
    const qsizetype end = in.indexOf("\r\n\r\n");
    // The 4 counts the blank line: "GET / HTTP/1.1" ends at 14 and gives 18. A whole head is never
    // shorter than 4, which leaves 0 free to mean not whole.
    return end < 0 ? 0 : static_cast<std::size_t>(end + 4);
}

// Expects a head that still ends in its blank line. After false, r may be half filled, and serve()
// then looks at nothing in it but the method.
bool parseHead(const QByteArray& head, BoardServer::Request* r)
{
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // The split is at every single space, so a doubled space makes an empty fourth part and the
    // line is refused.
    if (first.size() != 3) return false;
    r->method = first[0];
    r->target = first[1];
    r->version = first[2];
    if (r->version != "HTTP/1.1" && r->version != "HTTP/1.0") return false;
    if (!r->target.startsWith('/')) return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // A header folded onto the next line, or one without a name, is no header of ours.
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) return false;
        // header() finds names by their exact bytes, so they are stored in one case whatever the
        // client wrote.
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (r->headers.count(name)) {
            // Two lengths or two hosts could be read differently by something in between.
            if (name == "host" || name == "content-length") return false;
            // Repeated headers become one list: "keep-alive" and then "close" read as "keep-alive,
            // close", so keepsAlive() sees both.
            r->headers[name] += ", " + line.mid(colon + 1).trimmed();
        } else {
            r->headers[name] = line.mid(colon + 1).trimmed();
        }
    }
    return true;
}

QByteArray header(const BoardServer::Request& r, const char* name)
{
    const auto it = r.headers.find(name);
    return it == r.headers.end() ? QByteArray() : it->second;
}

// The default turns with the version: HTTP/1.0 closes unless asked to stay, HTTP/1.1 stays unless
// asked to close.
bool keepsAlive(const BoardServer::Request& r)
{
    const QByteArray connection = header(r, "connection").toLower();
    if (r.version == "HTTP/1.0") return connection.contains("keep-alive");
    return !connection.contains("close");
}

} // namespace

// What the server keeps for one client between signals. The handlers hold a plain pointer to it,
// so it must stay at one address until end() lets it go; `in` holds bytes received but not yet
// answered, which may include the start of a later request.
struct BoardServer::Connection {
    QTcpSocket* socket = nullptr;
    QString peer;
    QHostAddress local;
    QByteArray in;
    QTimer deadline;
    bool closing = false; // the last answer is on its way; nothing more is read
};

BoardServer::BoardServer(const DatabaseTarget& target, const DatabaseOptions& options,
                         std::vector<AddressRange> allowed, BoardLimits limits, std::function<std::string()> today,
                         QObject* parent)
    : QObject(parent), database_(target, options), allowed_(std::move(allowed)), limits_(limits),
      today_(std::move(today)), listener_([this](int fd, const QHostAddress& peer) { accept(fd, peer); }, "board")
{
    // route() calls this for each list it sends, so a board left open moves on to the new date
    // after midnight.
    if (!today_) today_ = [] { return QDate::currentDate().toString(Qt::ISODate).toStdString(); };
    // Opened now, so that the first page is quick; a database that is away is tried again by each request.
    database_.open();
}

BoardServer::~BoardServer()
{
    // The signals are cut before abort(), which would otherwise report the disconnect to end() and
    // have it erase from connections_ during this loop.
    for (auto& c : connections_) {
        c->socket->disconnect();
        c->socket->abort();
        delete c->socket;
    }
}

bool BoardServer::listen(const QHostAddress& address, quint16 port) { return listener_.listen(address, port); }

void BoardServer::accept(int fd, const QHostAddress& peer)
{
    const QString who = peer.toString();
    // The tests stop at the first that applies, so an address outside the ranges never gets an
    // entry in perPeer_. The limits count connections already open: with 64 allowed, the 65th is
    // refused.
    const char* refused = !inRanges(peer, allowed_)                                      ? "outside the allowed addresses"
                          : static_cast<int>(connections_.size()) >= limits_.connections ? "too many connections at once"
                          : perPeer_[who] >= limits_.connectionsPerPeer ? "too many connections from one computer"
                                                                        : nullptr;
    if (refused) {
        std::fprintf(stderr, "board refused %s: %s\n", qPrintable(who), refused);
        std::fflush(stderr);
        // Linger switched on with zero seconds makes close() reset the connection at once, so a
        // refused peer leaves no closing state behind in the system.
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::close(fd);
        return;
    }
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->socket = new QTcpSocket(this);
    // Until the socket takes the descriptor it is still ours to close, and nothing has been
    // counted or listed yet that would need undoing.
    if (!c->socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete c->socket;
        return;
    }
    // Kept as the key of perPeer_, so that end() lowers the same count whatever the socket reports
    // by then.
    c->peer = who;
    c->local = plainAddress(c->socket->localAddress());
    // Qt reads no more than a request head ahead: a body that comes anyway
    // waits in the system's buffers and is dropped with the connection.
    c->socket->setReadBufferSize(static_cast<qint64>(limits_.headBytes) + 1);
    ++perPeer_[who];
    c->deadline.setSingleShot(true);
    // A timeout, a disconnect and an error all lead to end(), and more than one of them may come
    // for the same connection.
    connect(&c->deadline, &QTimer::timeout, this, [this, c] { end(c); });
    connect(c->socket, &QTcpSocket::readyRead, this, [this, c] { serve(c); });
    connect(c->socket, &QTcpSocket::bytesWritten, this, [this, c] { written(c); });
    connect(c->socket, &QTcpSocket::disconnected, this, [this, c] { end(c); });
    connect(c->socket, &QTcpSocket::errorOccurred, this, [this, c] { end(c); });
    // Only the unique_ptr moves, here and when the vector grows; the Connection stays where it is
    // and the captured c remains valid.
    connections_.push_back(std::move(owned));
    // Arriving bytes do not restart this timer, so a head sent a byte at a time has to be whole
    // within the same limit.
    c->deadline.start(limits_.deadlineMs);
}

void BoardServer::serve(Connection* c)
{
    // One answer at a time: a client that sends requests without reading
    // the answers gets no more of them.
    while (!c->closing && c->socket->bytesToWrite() == 0) {
        c->in += c->socket->readAll();
        const std::size_t length = headLength(c->in);
        if (length == 0) {
            // Not whole but still within the limit: wait for the next readyRead. Past the limit
            // the loop goes on with length 0 and answers 431.
            if (static_cast<std::size_t>(c->in.size()) <= limits_.headBytes) return;
        }
        Response r;
        Request request;
        const bool method = length > 0;
        if (!method || length > limits_.headBytes) {
            r = text(431, "Запит задовгий", true);
        } else if (!parseHead(c->in.left(static_cast<qsizetype>(length)), &request)) {
            r = text(400, "Незрозумілий запит", true);
        } else {
            r = answer(request, c->local);
            if (!keepsAlive(request)) r.close = true;
        }
        // What follows the head stays for the next round. After an overlong head without an end,
        // length is 0 and nothing is removed, but that answer closes the connection anyway.
        c->in.remove(0, static_cast<qsizetype>(std::min<std::size_t>(length, static_cast<std::size_t>(c->in.size()))));
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) + "\r\n";
        // The length is that of the full body for HEAD too, where the body itself is left out
        // below.
        out += "Content-Type: " + r.type + "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!r.disposition.isEmpty()) out += "Content-Disposition: " + r.disposition + "\r\n";
        if (r.status == 405) out += "Allow: GET, HEAD\r\n";
        out += "Content-Security-Policy: " + kPolicy + "\r\nX-Content-Type-Options: nosniff\r\n"
               "Cache-Control: no-store\r\n";
        out += r.close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        if (request.method != "HEAD") out += r.body;
        // Set before the write, because written() decides by it whether to hang up or to go on
        // serving.
        c->closing = r.close;
        c->socket->write(out);
    }
}

void BoardServer::written(Connection* c)
{
    // bytesWritten comes for each portion, so a large page passes here several times before it is
    // all out.
    if (c->socket->bytesToWrite() > 0) return;
    if (c->closing) {
        // The deadline is still running here, so a peer that does not finish the close is cut off
        // by end().
        c->socket->disconnectFromHost();
        return;
    }
    // The next request, or the quiet before it, has its own time.
    c->deadline.start(limits_.deadlineMs);
    // A request that already lies in c->in brings no further readyRead; without this call it would
    // wait until the deadline.
    serve(c);
}

void BoardServer::end(Connection* c)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(), [c](const auto& o) { return o.get() == c; });
    // A second signal for a connection already removed finds nothing. The pointer is only compared
    // here, not followed.
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    // Dropping the entry at zero keeps the map to computers that are connected now.
    if (--perPeer_[owned->peer] <= 0) perPeer_.erase(owned->peer);
    owned->deadline.stop();
    // Comes before abort(), whose disconnected signal would otherwise call this method again from
    // within itself.
    owned->socket->disconnect(this);
    owned->socket->abort();
    // The socket may be the one calling: it goes when control is back in the loop.
    owned->socket->deleteLater();
}

// True when the Host value gives this board's port and either the address the connection came in
// on or this computer's name.
bool BoardServer::namesThisBoard(const QByteArray& host, const QHostAddress& local) const
{
    QByteArray name = host, port;
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        if (close < 0) return false;
        name = host.mid(1, close - 1);
        port = host.mid(close + 1);
        if (!port.isEmpty() && !port.startsWith(':')) return false;
        // Drops the colon: a bracketed IPv6 address followed by ":8080" leaves "8080", and one
        // with nothing after it leaves an empty port.
        port = port.mid(1);
    } else if (const qsizetype colon = host.lastIndexOf(':'); colon >= 0) {
        name = host.left(colon);
        port = host.mid(colon + 1);
    }
    // A missing port means 80 in HTTP, so it fits only a board that listens there. Text that is no
    // number turns into 0 and does not match a listening port.
    if (port.isEmpty() ? listener_.port() != 80 : port.toUInt() != listener_.port()) return false;
    const QHostAddress literal(QString::fromLatin1(name));
    // Both sides have gone through plainAddress(), so they are compared in the same form.
    if (!literal.isNull()) return plainAddress(literal) == local;
    const QString n = QString::fromLatin1(name).toLower();
    // This name is accepted only on a connection that came in over loopback.
    if (n == "localhost") return local.isLoopback();
    return n == QHostInfo::localHostName().toLower();
}

// The checks run before any database work, and each refusal closes the connection.
BoardServer::Response BoardServer::answer(const Request& request, const QHostAddress& local)
{
    const QByteArray host = header(request, "host");
    if (host.isEmpty() && request.version == "HTTP/1.1") return text(400, "Запит не називає дошку", true);
    if (!host.isEmpty() && !namesThisBoard(host, local))
        return text(421, "Дошка відповідає лише на свою адресу", true);
    // The board only shows: nothing a request carries changes the database.
    if (request.method != "GET" && request.method != "HEAD") return text(405, "Дошка лише показує результати", true);
    // A body would lie in the stream where serve() expects the next head, so a request that
    // announces one ends the connection.
    const QByteArray length = header(request, "content-length");
    if (!header(request, "transfer-encoding").isEmpty() || (!length.isEmpty() && length != "0"))
        return text(413, "Дошка не приймає даних", true);
    const QUrl url(QString::fromLatin1(request.target));
    // The query stays percent-encoded until item() reads it, so an & or = inside a test's name is
    // not taken for a separator.
    return route(url.path(), url.query(QUrl::FullyEncoded));
}

BoardServer::Response BoardServer::route(const QString& path, const QString& queryText)
{
    const QUrlQuery query(queryText);
    if (path == "/" || path == "/index.html") return {200, "text/html; charset=utf-8", kBoardPage, {}, false};
    if (path == "/board.js") return {200, "text/javascript; charset=utf-8", kBoardScript, {}, false};
    if (path == "/board.css") return {200, "text/css; charset=utf-8", QByteArray(kBoardStyle) + kAnalysisStyle, {}, false};
    if (path == "/api/runs") {
        RunFilter today;
        // The runs the pupils did today, whenever they arrived.
        today.savedOn = today_();
        // In a district's database a school's board shows that school.
        today.school = database_.school();
        // `today` itself stays as it is: the lists of tests and classes below are drawn from the
        // whole day, so picking one test does not empty the choice of the others.
        RunFilter f = today;
        f.test = item(query, "test");
        f.className = item(query, "class");
        // A missing or unreadable number gives 0, which does not narrow, so the page gets the
        // whole day.
        f.afterId = query.queryItemValue("after").toLongLong();
        const auto runs = database_.runs(f, false);
        if (!runs) return {503, "application/json", "{\"error\":\"database\"}", {}, false};
        std::string body = runsJson(*runs);
        // Takes off the closing brace of runsJson() so that more fields can follow; the last
        // string appended below puts it back.
        body.pop_back();
        const auto listOf = [](const std::vector<std::string>& v) {
            std::string s = "[";
            for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + jsonString(v[i]);
            return s + "]";
        };
        body += ",\"today\":" + jsonString(today.savedOn) + ",\"tests\":" + listOf(database_.distinct("test", today)) +
                ",\"classes\":" + listOf(database_.distinct("class", today)) + "}";
        return {200, "application/json", bytes(body), {}, false};
    }
    if (path == "/test" || path == "/test.csv" || path == "/api/charts" || path == "/api/analysis") {
        RunFilter f;
        // No date is set: these pages cover the test's runs from all days.
        f.school = database_.school();
        f.test = item(query, "name");
        f.className = item(query, "class");
        // An empty test would not narrow the query, and the charts would mix the runs of different
        // tests.
        if (f.test.empty()) return text(400, "Не вказано тест");
        const auto runs = database_.runs(f, true);
        if (!runs) return text(503, "База даних недоступна");
        if (path == "/test.csv") {
            // A plain file name whatever the test is called; the real name goes as filename*.
            const QByteArray name = QUrl::toPercentEncoding(QString::fromStdString(f.test) + ".csv");
            return {200, "text/csv; charset=utf-8", bytes(runsCsv(*runs)),
                    "attachment; filename=\"runs.csv\"; filename*=UTF-8''" + name, false};
        }
        if (path == "/api/charts") return {200, "application/json", bytes(figuresJson(chartFiguresOf(*runs))), {}, false};
        // Done after the CSV and chart answers have returned, as they do not need it.
        const ItemAnalysis analysis = analyseItems(boardAnalysisInput(*runs));
        if (path == "/api/analysis") return {200, "application/json", bytes(itemAnalysisJson(analysis)), {}, false};
        return {200, "text/html; charset=utf-8",
                bytes(testPage(f.test, f.className, chartFiguresOf(*runs), analysis, runs->size())), {}, false};
    }
    return text(404, "Не знайдено");
}
