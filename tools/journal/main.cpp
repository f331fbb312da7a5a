// sot-journal: a small receiver of result messages for a teacher's
// computer without the journal program, and the peer of our socket tests.
//   sot-journal --port P --out FOLDER [--allow RANGES] [--listen ADDRESS] [--deadline-ms MS]
// Without --allow only this computer itself may send (loopback); with it,
// exactly the listed addresses and ranges, such as the classroom's subnet.
#include "journal_receiver.h"
#include "journal_store.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: sot-journal --port P --out FOLDER [--allow RANGES] [--listen ADDRESS] "
                         "[--deadline-ms MS]\n"
                         "  RANGES: addresses and ranges, comma-separated, e.g. 192.168.1.0/24,10.0.0.7\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out, listen;
    int port = -1;
    std::vector<AddressRange> allowed;
    ReceiverLimits limits;
    if (args.size() % 2 == 0) return usage();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& value = args[i + 1];
        bool number = true;
        if (args[i] == "--port") port = value.toInt(&number);
        else if (args[i] == "--out") out = value;
        else if (args[i] == "--listen") listen = value;
        else if (args[i] == "--allow") number = parseRanges(value, &allowed);
        else if (args[i] == "--deadline-ms") limits.deadlineMs = value.toInt(&number);
        else return usage();
        if (!number) return usage();
    }
    // Opened to the classroom, it listens on every interface; otherwise on this computer only.
    if (listen.isEmpty()) listen = allowed.empty() ? "127.0.0.1" : "::";
    if (allowed.empty()) allowed = loopbackOnly();
    const QHostAddress address(listen);
    if (port < 0 || port > 65535 || out.isEmpty() || address.isNull() || limits.deadlineMs <= 0) return usage();

    JournalStore store(out.toStdString());
    JournalReceiver receiver(store, allowed, limits);
    if (!receiver.listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", qPrintable(listen), port, qPrintable(receiver.error()));
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(listen), receiver.port());
    std::fflush(stdout);
    return app.exec();
}
