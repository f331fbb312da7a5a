// sot-journal: a small receiver of result messages for a teacher's
// computer without the journal program, and the peer of our socket tests.
//   sot-journal --port P --out FOLDER [--listen ADDRESS]
#include "journal_receiver.h"
#include "journal_store.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: sot-journal --port P --out FOLDER [--listen ADDRESS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out, listen = "0.0.0.0";
    int port = -1;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--port") port = args[i + 1].toInt();
        else if (args[i] == "--out") out = args[i + 1];
        else if (args[i] == "--listen") listen = args[i + 1];
        else return usage();
    }
    const QHostAddress address(listen);
    if (port < 0 || port > 65535 || out.isEmpty() || address.isNull() || args.size() % 2 == 0) return usage();

    JournalStore store(out.toStdString());
    JournalReceiver receiver(store);
    if (!receiver.listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", qPrintable(listen), port, qPrintable(receiver.error()));
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(listen), receiver.port());
    std::fflush(stdout);
    return app.exec();
}
