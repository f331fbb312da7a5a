// sot-journal: the teacher's receiver of result messages. It keeps every
// run in a results database (SQLite in the out folder, or a school's or
// district's PostgreSQL), as text files too when asked, shows the class's
// runs live in a browser, and answers questions about them at a terminal.
//   sot-journal --port P [--out FOLDER] [--db URL|FILE] [--files] [--school NAME] [--scale N]
//               [--http PORT] [--allow RANGES] [--listen ADDRESS] [--deadline-ms MS]
//   sot-journal report --db URL|FILE [--school S] [--test T] [--class C] [--from DATE] [--to DATE]
//                      (--csv|--json)
//   sot-journal --help | --version
// Without --allow only this computer itself may send or look (loopback);
// with it, exactly the listed addresses and ranges, such as the classroom's
// subnet, from IPv4 and IPv6 alike.
#include "board_server.h"
#include "journal_receiver.h"
#include "journal_report.h"
#include "journal_store.h"
#include "results_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <string>
#include <memory>

namespace {

// The usage on the error output after a wrong command line (status 2), on
// the output when asked for.
int usage(std::FILE* to = stderr)
{
    std::fprintf(to,
                 "usage: sot-journal --port P [--out FOLDER] [--db URL|FILE] [--files] [--school NAME] [--scale N]\n"
                 "                   [--http PORT] [--allow RANGES] [--listen ADDRESS] [--deadline-ms MS]\n"
                 "       sot-journal report --db URL|FILE [--school S] [--test T] [--class C] [--from DATE] "
                 "[--to DATE] (--csv|--json)\n"
                 "  --db: postgresql://USER@HOST:PORT/NAME, or an SQLite file (default FOLDER/journal.sqlite)\n"
                 "  --files: also keep every message in FOLDER/messages and FOLDER/journal.csv\n"
                 "  --http: the class board on that port\n"
                 "  RANGES: addresses and ranges, comma-separated, e.g. 192.168.1.0/24,10.0.0.7\n"
                 "       sot-journal --help | --version\n");
    return 2;
}

// --help and --version, answered before anything else starts; -1 for neither.
int answerAsked(int argc, char** argv)
{
    if (argc != 2) return -1;
    const std::string asked = argv[1];
    if (asked == "--help" || asked == "-h") {
        usage(stdout);
        return 0;
    }
    if (asked == "--version") {
        std::printf("sot-journal (Система обробки тестів) %s\n", SOT_VERSION);
        return 0;
    }
    return -1;
}

struct Options {
    QString out, listen, db, school;
    int port = -1, http = -1, scale = kDefaultScale;
    bool files = false;
    std::vector<AddressRange> allowed;
    ReceiverLimits limits;
};

bool parse(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--files") {
            o->files = true;
            continue;
        }
        if (i + 1 >= args.size()) return false;
        const QString& value = args[++i];
        bool number = true;
        if (a == "--port") o->port = value.toInt(&number);
        else if (a == "--http") o->http = value.toInt(&number);
        else if (a == "--out") o->out = value;
        else if (a == "--db") o->db = value;
        else if (a == "--school") o->school = value;
        else if (a == "--scale") number = validScale(o->scale = value.toInt(&number)) && number;
        else if (a == "--listen") o->listen = value;
        else if (a == "--allow") number = parseRanges(value, &o->allowed);
        else if (a == "--deadline-ms") o->limits.deadlineMs = value.toInt(&number);
        else return false;
        if (!number) return false;
    }
    const bool ports = o->port >= 0 && o->port <= 65535 && o->http >= -1 && o->http <= 65535;
    const bool store = !o->db.isEmpty() || !o->out.isEmpty();
    return ports && store && (!o->files || !o->out.isEmpty()) && o->limits.deadlineMs > 0;
}

} // namespace

// The receiver's keepers: the database (opened on the receiver's thread)
// and the text files when asked, as one.
class StoreKeepers : public MessageKeeper {
public:
    StoreKeepers(const DatabaseTarget& target, const DatabaseOptions& options, std::shared_ptr<JournalStore> files)
        : database_(target, options), files_(std::move(files))
    {
        database_.open(); // a database that is away now is tried again with each message
        std::vector<MessageKeeper*> keepers{&database_};
        if (files_) keepers.push_back(files_.get());
        chain_ = std::make_unique<KeeperChain>(keepers);
    }
    StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) override
    {
        return chain_->keep(bytes, peer, receivedAt);
    }
    StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) override
    {
        return chain_->keepAside(bytes, peer, reason);
    }
    std::vector<StoreOutcome> keepAll(const std::vector<IncomingMessage>& batch) override { return chain_->keepAll(batch); }
    void send(const std::vector<IncomingMessage>& batch) override { chain_->send(batch); }
    std::optional<std::vector<StoreOutcome>> collect(bool wait) override { return chain_->collect(wait); }
    int answers() const override { return chain_->answers(); }

private:
    ResultsDatabase database_;
    std::shared_ptr<JournalStore> files_;
    std::unique_ptr<KeeperChain> chain_;
};

// The board on a thread of its own, made and ended there.
class BoardThread {
public:
    ~BoardThread()
    {
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(anchor_, [this] { board_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete anchor_;
    }
    // False with the reason when it cannot listen.
    bool start(const DatabaseTarget& target, const DatabaseOptions& options, std::vector<AddressRange> lookers,
               BoardLimits limits, const QHostAddress& address, quint16 port, QString* why)
    {
        thread_.start();
        anchor_ = new QObject;
        anchor_->moveToThread(&thread_);
        bool ok = false;
        QMetaObject::invokeMethod(
            anchor_,
            [&] {
                board_ = std::make_unique<BoardServer>(target, options, std::move(lookers), limits);
                ok = board_->listen(address, port);
                if (!ok) *why = board_->error();
                port_ = board_->port();
                if (!ok) board_.reset();
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    quint16 port() const { return port_; }

private:
    QThread thread_;
    QObject* anchor_ = nullptr;
    std::unique_ptr<BoardServer> board_;
    quint16 port_ = 0;
};

int main(int argc, char** argv)
{
    if (const int answered = answerAsked(argc, argv); answered >= 0) return answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == "report") return reportVerb(args.mid(2), stdout, stderr);
    Options o;
    if (!parse(args, &o)) return usage();
    // Opened to the classroom, it listens on every interface, for IPv4 and
    // IPv6 peers alike; otherwise on this computer only.
    QHostAddress address(QHostAddress::Any);
    if (!o.listen.isEmpty()) address = QHostAddress(o.listen);
    else if (o.allowed.empty()) address = QHostAddress(QHostAddress::LocalHost);
    if (address.isNull()) return usage();
    const QString shown = address == QHostAddress(QHostAddress::Any) ? QString("*")
                          : address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                                : address.toString();
    if (o.allowed.empty()) o.allowed = loopbackOnly();

    if (!o.out.isEmpty() && !QDir().mkpath(o.out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(o.out));
        return 1;
    }
    DatabaseTarget target;
    QString why;
    if (!parseDatabaseUrl(o.db.isEmpty() ? QDir(o.out).filePath("journal.sqlite") : o.db, &target, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    const DatabaseOptions options{o.scale, o.school};
    {
        // Made or brought up to date once, here; the store and the board then open their own connections.
        ResultsDatabase database(target, options);
        if (!database.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(database.error()));
            return 1;
        }
    }
    std::shared_ptr<JournalStore> files;
    if (o.files) files = std::make_shared<JournalStore>(o.out.toStdString());
    JournalReceiver receiver([target, options, files] { return std::make_unique<StoreKeepers>(target, options, files); },
                             o.allowed, o.limits);
    if (!receiver.listen(address, static_cast<quint16>(o.port))) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", qPrintable(shown), o.port, qPrintable(receiver.error()));
        return 1;
    }
    BoardThread board;
    if (o.http >= 0) {
        // The teacher's own browser may always look; --allow adds the others.
        std::vector<AddressRange> lookers = o.allowed;
        lookers.push_back({QHostAddress(QHostAddress::LocalHost), 32});
        lookers.push_back({QHostAddress(QHostAddress::LocalHostIPv6), 128});
        BoardLimits limits;
        limits.deadlineMs = o.limits.deadlineMs;
        if (!board.start(target, options, lookers, limits, address, static_cast<quint16>(o.http), &why)) {
            std::fprintf(stderr, "cannot serve the board on %s:%d: %s\n", qPrintable(shown), o.http, qPrintable(why));
            return 1;
        }
    }
    std::printf("listening on %s:%u\n", qPrintable(shown), receiver.port());
    if (o.http >= 0) std::printf("class board on %s:%u\n", qPrintable(shown), board.port());
    std::printf("keeping runs in %s\n", qPrintable(describe(target)));
    std::fflush(stdout);
    return app.exec();
}
