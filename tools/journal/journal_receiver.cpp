#include "journal_receiver.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void setLinger(int fd, bool resetOnClose)
{
    const linger l{resetOnClose ? 1 : 0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void refuse(int fd)
{
    setLinger(fd, true);
    ::close(fd);
}

} // namespace

struct JournalReceiver::Connection {
    int fd = -1;
    std::string peer;
    QByteArray bytes;
    bool storing = false; // handed to the store: waiting for its outcome
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> deadline;
};

std::vector<AddressRange> loopbackOnly()
{
    return {{QHostAddress(QHostAddress::LocalHost), 8}, {QHostAddress(QHostAddress::LocalHostIPv6), 128}};
}

bool parseRanges(const QString& text, std::vector<AddressRange>* ranges)
{
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        AddressRange range = QHostAddress::parseSubnet(p.contains('/') ? p : p + (p.contains(':') ? "/128" : "/32"));
        if (range.first.isNull()) return false;
        ranges->push_back(range);
    }
    return !ranges->empty();
}

bool inRanges(const QHostAddress& peer, const std::vector<AddressRange>& ranges)
{
    const QHostAddress p = plainAddress(peer);
    return std::any_of(ranges.begin(), ranges.end(), [&](const AddressRange& r) { return p.isInSubnet(r); });
}

JournalReceiver::JournalReceiver(StoreThread::Open store, std::vector<AddressRange> allowed, ReceiverLimits limits,
                                 QObject* parent)
    : QObject(parent), allowed_(std::move(allowed)), limits_(limits),
      listener_([this](int fd, const QHostAddress& peer) { accept(fd, peer); }, "receiver"),
      store_(std::make_unique<StoreThread>(std::move(store), this))
{
}

JournalReceiver::~JournalReceiver()
{
    // What the store was given is kept before anything else goes.
    store_.reset();
    for (auto& c : connections_) {
        c->notifier.reset();
        ::close(c->fd);
    }
}

bool JournalReceiver::listen(const QHostAddress& address, quint16 port) { return listener_.listen(address, port); }

void JournalReceiver::report(const std::string& line, bool ok)
{
    std::FILE* to = ok ? stdout : stderr;
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
}

void JournalReceiver::accept(int fd, const QHostAddress& address)
{
    const std::string peer = address.toString().toStdString();
    // Anyone on the network could otherwise file a result under any pupil's name.
    if (!inRanges(address, allowed_)) {
        report("refused " + peer + ": outside the allowed addresses", false);
        return refuse(fd);
    }
    if (static_cast<int>(connections_.size()) >= limits_.connections) {
        report("refused " + peer + ": too many connections at once", false);
        return refuse(fd);
    }
    // Until the message is kept, an end of this process resets the
    // connection: the sender then knows the message did not arrive.
    setLinger(fd, true);
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->fd = fd;
    c->peer = peer;
    c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    c->deadline = std::make_unique<QTimer>();
    c->deadline->setSingleShot(true);
    connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, c] { readable(c); });
    connect(c->deadline.get(), &QTimer::timeout, this, [this, c] { drop(c, "the sender did not finish in time"); });
    connections_.push_back(std::move(owned));
    c->deadline->start(limits_.deadlineMs);
}

void JournalReceiver::readable(Connection* c)
{
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0) {
            // The sender gave up on this connection; it keeps the message.
            report("connection from " + c->peer + " reset by the sender", false);
            return finish(c, false);
        }
        if (n == 0) break;
        c->bytes.append(buf, n);
        held_ += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(c->bytes.size()) > limits_.connectionBytes)
            return drop(c, "longer than a message can be");
        if (held_ > limits_.totalBytes) return drop(c, "more than the journal holds at once");
    }
    if (c->bytes.isEmpty()) {
        // A connection that only knocks (a port check) is no message to keep.
        report("empty connection from " + c->peer, false);
        return finish(c, true);
    }
    // The whole message is here: nothing more is read, and it has as long as
    // the store takes (a sender that stops waiting sends it again).
    c->storing = true;
    c->notifier->setEnabled(false);
    c->deadline->stop();
    IncomingMessage m{Text(c->bytes.constData(), static_cast<std::size_t>(c->bytes.size())), c->peer,
                      QDateTime::currentDateTime().toString(Qt::ISODate).toStdString()};
    store_->keep(std::move(m), [this, c](const StoreOutcome& kept) {
        report(kept.report, kept.kind == StoreOutcome::Kind::Stored || kept.kind == StoreOutcome::Kind::Duplicate);
        finish(c, kept.confirmed());
    });
}

void JournalReceiver::drop(Connection* c, const std::string& reason)
{
    // Reset at once; what came is kept aside for the teacher to look at.
    const auto kept = std::min(static_cast<std::size_t>(c->bytes.size()), limits_.asideBytes);
    IncomingMessage m{Text(c->bytes.constData(), kept), c->peer, {}};
    store_->keepAside(std::move(m), reason, [this](const StoreOutcome& aside) { report(aside.report, false); });
    finish(c, false);
}

void JournalReceiver::finish(Connection* c, bool confirm)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(), [c](const auto& o) { return o.get() == c; });
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    held_ -= static_cast<std::size_t>(owned->bytes.size());
    owned->notifier->setEnabled(false);
    owned->deadline->stop();
    // The clean close is the confirmation; anything else resets.
    setLinger(owned->fd, !confirm);
    ::close(owned->fd);
    owned->notifier.release()->deleteLater();
    owned->deadline.release()->deleteLater();
}
