#include "board_server.h"
#include "board_analysis.h"
#include "board_text.h"
#include "chart_svg.h"
#include "results/item_analysis_json.h"
#include "results/table_text.h"

#include <QDate>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

namespace {

using Status = QHttpServerResponder::StatusCode;

QHostAddress plain(const QHostAddress& a)
{
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : a;
}

// What every answer carries: nothing of it may be framed, sniffed into a
// script, or load anything from elsewhere.
const QByteArray kPolicy = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                           "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void reply(QHttpServerResponder&& responder, const QByteArray& body, const QByteArray& type,
           Status status = Status::Ok, const QByteArray& disposition = {})
{
    if (disposition.isEmpty())
        responder.write(body,
                        {{"Content-Type", type},
                         {"Content-Security-Policy", kPolicy},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Cache-Control", "no-store"}},
                        status);
    else
        responder.write(body,
                        {{"Content-Type", type},
                         {"Content-Disposition", disposition},
                         {"Content-Security-Policy", kPolicy},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Cache-Control", "no-store"}},
                        status);
}

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

std::string item(const QUrlQuery& q, const char* key) { return q.queryItemValue(key, QUrl::FullyDecoded).toStdString(); }

std::string testPage(const std::string& test, const std::string& className, const ChartFigures& f,
                     const ItemAnalysis& analysis, std::size_t runs)
{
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

} // namespace

// The listening socket: a peer outside the allowed addresses is closed at once.
class BoardServer::Gate : public QTcpServer {
public:
    explicit Gate(BoardServer& owner) : owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        if (!owner_.allowed(socket->peerAddress())) {
            std::fprintf(stderr, "board refused %s: outside the allowed addresses\n",
                         qPrintable(plain(socket->peerAddress()).toString()));
            std::fflush(stderr);
            socket->abort();
            socket->deleteLater();
            return;
        }
        addPendingConnection(socket);
    }

private:
    BoardServer& owner_;
};

BoardServer::BoardServer(ResultsDatabase& database, std::vector<AddressRange> allowed,
                         std::function<std::string()> today, QObject* parent)
    : QAbstractHttpServer(parent), database_(database), allowed_(std::move(allowed)), today_(std::move(today))
{
    if (!today_) today_ = [] { return QDate::currentDate().toString(Qt::ISODate).toStdString(); };
}

bool BoardServer::allowed(const QHostAddress& peer) const
{
    const QHostAddress p = plain(peer);
    return std::any_of(allowed_.begin(), allowed_.end(), [&](const AddressRange& r) { return p.isInSubnet(r); });
}

bool BoardServer::listen(const QHostAddress& address, quint16 port)
{
    gate_ = new Gate(*this);
    if (!gate_->listen(address, port)) {
        error_ = gate_->errorString();
        delete gate_;
        gate_ = nullptr;
        return false;
    }
    bind(gate_);
    return true;
}

quint16 BoardServer::port() const { return gate_ ? gate_->serverPort() : 0; }

void BoardServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    reply(makeResponder(request, socket), "Не знайдено\n", "text/plain; charset=utf-8", Status::NotFound);
}

bool BoardServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (!allowed(request.remoteAddress())) {
        reply(makeResponder(request, socket), "Заборонено\n", "text/plain; charset=utf-8", Status::Forbidden);
        return true;
    }
    // The board only shows: nothing a request carries changes the database.
    if (request.method() != QHttpServerRequest::Method::Get && request.method() != QHttpServerRequest::Method::Head) {
        reply(makeResponder(request, socket), "Дошка лише показує результати\n", "text/plain; charset=utf-8",
              Status::MethodNotAllowed);
        return true;
    }
    const QString path = request.url().path();
    const QUrlQuery query = request.query();
    if (path == "/" || path == "/index.html") {
        reply(makeResponder(request, socket), kBoardPage, "text/html; charset=utf-8");
        return true;
    }
    if (path == "/board.js") {
        reply(makeResponder(request, socket), kBoardScript, "text/javascript; charset=utf-8");
        return true;
    }
    if (path == "/board.css") {
        reply(makeResponder(request, socket), QByteArray(kBoardStyle) + kAnalysisStyle, "text/css; charset=utf-8");
        return true;
    }
    if (path == "/api/runs") {
        RunFilter today;
        today.receivedOn = today_();
        // In a district's database a school's board shows that school.
        today.school = database_.school();
        RunFilter f = today;
        f.test = item(query, "test");
        f.className = item(query, "class");
        f.afterId = query.queryItemValue("after").toLongLong();
        const auto runs = database_.runs(f, false);
        if (!runs) {
            reply(makeResponder(request, socket), "{\"error\":\"database\"}", "application/json", Status::ServiceUnavailable);
            return true;
        }
        std::string body = runsJson(*runs);
        body.pop_back();
        const auto listOf = [](const std::vector<std::string>& v) {
            std::string s = "[";
            for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + jsonString(v[i]);
            return s + "]";
        };
        body += ",\"today\":" + jsonString(today.receivedOn) + ",\"tests\":" + listOf(database_.distinct("test", today)) +
                ",\"classes\":" + listOf(database_.distinct("class", today)) + "}";
        reply(makeResponder(request, socket), bytes(body), "application/json");
        return true;
    }
    if (path == "/test" || path == "/test.csv" || path == "/api/charts" || path == "/api/analysis") {
        RunFilter f;
        f.school = database_.school();
        f.test = item(query, "name");
        f.className = item(query, "class");
        if (f.test.empty()) {
            reply(makeResponder(request, socket), "Не вказано тест\n", "text/plain; charset=utf-8", Status::BadRequest);
            return true;
        }
        const auto runs = database_.runs(f, true);
        if (!runs) {
            reply(makeResponder(request, socket), "База даних недоступна\n", "text/plain; charset=utf-8", Status::ServiceUnavailable);
            return true;
        }
        if (path == "/test.csv") {
            // A plain file name whatever the test is called; the real name goes as filename*.
            const QByteArray name = QUrl::toPercentEncoding(QString::fromStdString(f.test) + ".csv");
            reply(makeResponder(request, socket), bytes(runsCsv(*runs)), "text/csv; charset=utf-8", Status::Ok,
                  "attachment; filename=\"runs.csv\"; filename*=UTF-8''" + name);
        } else if (path == "/api/analysis") {
            reply(makeResponder(request, socket), bytes(itemAnalysisJson(analyseItems(boardAnalysisInput(*runs)))),
                  "application/json");
        } else if (path == "/api/charts") {
            reply(makeResponder(request, socket), bytes(figuresJson(chartFiguresOf(*runs))), "application/json");
        } else {
            const ItemAnalysis analysis = analyseItems(boardAnalysisInput(*runs));
            reply(makeResponder(request, socket),
                  bytes(testPage(f.test, f.className, chartFiguresOf(*runs), analysis, runs->size())),
                  "text/html; charset=utf-8");
        }
        return true;
    }
    return false;
}
