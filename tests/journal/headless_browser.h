// A real Chromium without a screen, driven over its debugging protocol on
// loopback: open a page, run a line of script in it, take a screenshot.
// It may reach nothing but this computer.
#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <map>
#include <memory>

class HeadlessBrowser {
public:
    HeadlessBrowser();
    ~HeadlessBrowser();
    // Empty when the browser is up; otherwise why it is not.
    QString problem() const { return problem_; }
    bool absent() const { return absent_; }

    bool open(const QString& url);
    // The value of a script expression (promises awaited); null on an error.
    QJsonValue evaluate(const QString& expression);
    // Evaluates until the expression is true; false after timeoutMs. The
    // default is for a page's first load, which a loaded machine running
    // many tests at once can slow; the board's own deadlines are given.
    bool waitFor(const QString& expression, int timeoutMs = 15000);
    bool screenshot(const QString& path);
    // The page laid out and shot as on a screen of that size.
    void resize(int width, int height);
    // Alerts and the like that the pages opened: a name that ran as a script would open one.
    int dialogs() const { return dialogs_; }

private:
    QJsonObject call(const QString& method, const QJsonObject& params = {}, int timeoutMs = 10000);
    void received(const QString& text);

    QString problem_;
    bool absent_ = false;
    std::unique_ptr<QTemporaryDir> profile_;
    QProcess process_;
    QWebSocket socket_;
    int next_ = 0;
    std::map<int, QJsonObject> answers_;
    int loads_ = 0;
    int dialogs_ = 0;
};
