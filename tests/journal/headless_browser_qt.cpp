#include "headless_browser.h"
#include "support/journal_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QString chromium()
{
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (QFile::exists(path)) return path;
    return {};
}

QByteArray get(const QUrl& url)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(url));
    waitUntil([&] { return reply->isFinished(); }, 10000);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

HeadlessBrowser::HeadlessBrowser()
{
    const QString program = chromium();
    if (program.isEmpty()) {
        absent_ = true;
        problem_ = "Chromium (the chromium package) is not installed";
        return;
    }
    profile_ = std::make_unique<QTemporaryDir>();
    QStringList args = {"--headless", "--disable-gpu", "--user-data-dir=" + profile_->path(),
                        "--remote-debugging-port=0", "--window-size=1366,768", "--hide-scrollbars",
                        "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--disable-sync",
                        "--disable-background-networking", "--disable-component-update",
                        // A container's small /dev/shm would crash its renderer.
                        "--disable-dev-shm-usage", "--disable-breakpad",
                        // Every name but this computer's resolves to nothing: no outside network.
                        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "--lang=uk", "about:blank"};
    // Its sandbox will not start for root; the tests run as root in CI.
    if (::geteuid() == 0) args.prepend("--no-sandbox");
    process_.start(program, args);
    QString said;
    const QRegularExpression listening("DevTools listening on (ws://\\S+)");
    const bool up = waitUntil(
        [&] {
            // Output arrives in pieces, so it is gathered until the address can be matched. A
            // process that has ended stops the wait early.
            said += QString::fromUtf8(process_.readAllStandardError());
            return said.contains(listening) || process_.state() == QProcess::NotRunning;
        },
        20000);
    // up is also true when the process has ended, so the address is looked for once more.
    if (!up || !said.contains(listening)) {
        problem_ = "Chromium did not start: " + said.right(2000);
        return;
    }
    const QUrl browser(listening.match(said).captured(1));
    // Chromium serves its list of pages over HTTP on the same host and port, so only scheme and
    // path change.
    QUrl list = browser;
    list.setScheme("http");
    list.setPath("/json/list");
    QString page;
    for (const QJsonValue& t : QJsonDocument::fromJson(get(list)).array())
        if (t["type"].toString() == "page") page = t["webSocketDebuggerUrl"].toString();
    if (page.isEmpty()) {
        problem_ = "Chromium shows no page to drive";
        return;
    }
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) { received(text); });
    socket_.open(QUrl(page));
    if (!waitUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000)) {
        problem_ = "cannot reach Chromium's page: " + socket_.errorString();
        return;
    }
    // Page events come only after this: without it open would wait in vain for a load, and no
    // dialog would be counted.
    call("Page.enable");
    call("Runtime.enable");
    // The page itself 1366 x 768, a school's usual screen, whatever the window around it.
    call("Emulation.setDeviceMetricsOverride",
         {{"width", 1366}, {"height", 768}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

HeadlessBrowser::~HeadlessBrowser()
{
    socket_.close();
    // The process has to be gone before its profile folder is removed, so it is asked to end and,
    // after 5 seconds, killed.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(3000);
    }
    // Its helpers may still be writing the profile for a moment after it ended.
    if (profile_) waitUntil([&] { return QDir(profile_->path()).removeRecursively(); }, 3000);
}

void HeadlessBrowser::received(const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains("id")) {
        answers_[message["id"].toInt()] = message;
        return;
    }
    const QString event = message["method"].toString();
    if (event == "Page.loadEventFired") ++loads_;
    // An open dialog holds up the page's scripts and with them a pending evaluate, so it is closed
    // at once. The message is sent directly, as call would wait inside this handler, and its id
    // comes from the shared counter so that it matches no other call.
    if (event == "Page.javascriptDialogOpening") {
        ++dialogs_;
        socket_.sendTextMessage(QJsonDocument(QJsonObject{{"id", ++next_},
                                                          {"method", "Page.handleJavaScriptDialog"},
                                                          {"params", QJsonObject{{"accept", true}}}})
                                    .toJson(QJsonDocument::Compact));
    }
}

QJsonObject HeadlessBrowser::call(const QString& method, const QJsonObject& params, int timeoutMs)
{
    const int id = ++next_;
    socket_.sendTextMessage(
        QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}}).toJson(QJsonDocument::Compact));
    // A timeout gives an empty object, and so does an error answer, which carries no result.
    if (!waitUntil([&] { return answers_.count(id) > 0; }, timeoutMs)) return {};
    const QJsonObject answer = answers_[id];
    answers_.erase(id);
    return answer["result"].toObject();
}

bool HeadlessBrowser::open(const QString& url)
{
    // Read before navigating, because the load may already be reported while call is still waiting
    // for its own answer.
    const int before = loads_;
    call("Page.navigate", {{"url", url}});
    return waitUntil([&] { return loads_ > before; }, 10000);
}

QJsonValue HeadlessBrowser::evaluate(const QString& expression)
{
    const QJsonObject r = call("Runtime.evaluate",
                               {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (r.contains("exceptionDetails")) return QJsonValue::Null;
    return r["result"].toObject()["value"];
}

bool HeadlessBrowser::waitFor(const QString& expression, int timeoutMs)
{
    // The !! turns a found element into true, so a bare querySelector works as a condition. An
    // exception counts as not yet true, and the expression is tried again.
    return waitUntil([&] { return evaluate("!!(" + expression + ")").toBool(); }, timeoutMs);
}

void HeadlessBrowser::resize(int width, int height)
{
    call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

bool HeadlessBrowser::screenshot(const QString& path)
{
    const QJsonObject r = call("Page.captureScreenshot", {{"format", "png"}});
    QFile f(path);
    // The file is opened only when image data came, so a failed capture does not touch it.
    return r.contains("data") && f.open(QIODevice::WriteOnly) &&
           f.write(QByteArray::fromBase64(r["data"].toString().toLatin1())) > 0;
}
