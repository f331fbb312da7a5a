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
// with it, exactly the listed addresses and ranges, such as the classroom's subnet.
#include "board_server.h"
#include "journal_receiver.h"
#include "journal_report.h"
#include "journal_store.h"
#include "results_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStringList>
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

int main(int argc, char** argv)
{
    if (const int answered = answerAsked(argc, argv); answered >= 0) return answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == "report") return reportVerb(args.mid(2), stdout, stderr);
    Options o;
    if (!parse(args, &o)) return usage();
    // Opened to the classroom, it listens on every interface; otherwise on this computer only.
    if (o.listen.isEmpty()) o.listen = o.allowed.empty() ? "127.0.0.1" : "::";
    if (o.allowed.empty()) o.allowed = loopbackOnly();
    const QHostAddress address(o.listen);
    if (address.isNull()) return usage();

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
    ResultsDatabase database(target, {o.scale, o.school});
    if (!database.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(database.error()));
        return 1;
    }
    std::unique_ptr<JournalStore> files;
    std::vector<MessageKeeper*> keepers{&database};
    if (o.files) {
        files = std::make_unique<JournalStore>(o.out.toStdString());
        keepers.push_back(files.get());
    }
    KeeperChain keeper(keepers);
    JournalReceiver receiver(keeper, o.allowed, o.limits);
    if (!receiver.listen(address, static_cast<quint16>(o.port))) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", qPrintable(o.listen), o.port, qPrintable(receiver.error()));
        return 1;
    }
    std::unique_ptr<BoardServer> board;
    if (o.http >= 0) {
        // The teacher's own browser may always look; --allow adds the others.
        std::vector<AddressRange> lookers = o.allowed;
        lookers.push_back({QHostAddress(QHostAddress::LocalHost), 32});
        lookers.push_back({QHostAddress(QHostAddress::LocalHostIPv6), 128});
        board = std::make_unique<BoardServer>(database, lookers);
        if (!board->listen(address, static_cast<quint16>(o.http))) {
            std::fprintf(stderr, "cannot serve the board on %s:%d: %s\n", qPrintable(o.listen), o.http,
                         qPrintable(board->error()));
            return 1;
        }
    }
    std::printf("listening on %s:%u\n", qPrintable(o.listen), receiver.port());
    if (board) std::printf("class board on %s:%u\n", qPrintable(o.listen), board->port());
    std::printf("keeping runs in %s\n", qPrintable(describe(target)));
    std::fflush(stdout);
    return app.exec();
}
