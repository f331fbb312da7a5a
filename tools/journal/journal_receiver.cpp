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
    // With linger on and a time of 0, close sends a reset instead of the normal end. The kernel
    // does the same when the process dies with the socket open.
    const linger l{resetOnClose ? 1 : 0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void refuse(int fd)
{
    setLinger(fd, true);
    ::close(fd);
}

using Clock = std::chrono::steady_clock;

void report(const std::string& line, bool ok, bool now = true)
{
    std::FILE* to = ok ? stdout : stderr;
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
    if (now) std::fflush(to);
}

} // namespace

struct JournalReceiver::Connection {
    int fd = -1;
    std::string peer;
    Text bytes;
    std::size_t held = 0; // of the bytes the journal holds at once
    Clock::time_point due;
    bool storing = false; // handed to the store: waiting for its outcome
    // Only while the sender is still writing: most have written all by the time they are taken.
    std::unique_ptr<QSocketNotifier> notifier;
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
        // Ranges are added to what the vector already holds, and those before a bad part remain in
        // it when the result is false.
        ranges->push_back(range);
    }
    return !ranges->empty();
}

bool inRanges(const QHostAddress& peer, const std::vector<AddressRange>& ranges)
{
    const QHostAddress p = plainAddress(peer);
    return std::any_of(ranges.begin(), ranges.end(), [&](const AddressRange& r) { return p.isInSubnet(r); });
}

JournalReceiver::JournalReceiver(const GroupCommit::Open& store, std::vector<AddressRange> allowed,
                                 ReceiverLimits limits, QObject* parent)
    : QObject(parent), allowed_(std::move(allowed)), limits_(limits),
      listener_([this](int fd, const QHostAddress& peer) { accept(fd, peer); }, "receiver"),
      store_(std::make_unique<GroupCommit>(store, [this] { confirmTheBatch(); }))
{
    deadlines_.setSingleShot(true);
    connect(&deadlines_, &QTimer::timeout, this, [this] { overdue(); });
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

std::string JournalReceiver::now()
{
    // The clock as the receiver writes it, worked out once a second.
    const long long second = QDateTime::currentSecsSinceEpoch();
    if (second != stampSecond_) {
        stampSecond_ = second;
        stamp_ = QDateTime::fromSecsSinceEpoch(second).toString(Qt::ISODate).toStdString();
    }
    return stamp_;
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
    c->due = Clock::now() + std::chrono::milliseconds(limits_.deadlineMs);
    connections_.push_back(std::move(owned));
    if (!deadlines_.isActive()) deadlines_.start(limits_.deadlineMs);
    // What the sender wrote before it was taken needs no turn of the loop.
    readable(c);
}

void JournalReceiver::readable(Connection* c)
{
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return watch(c);
        if (n < 0) {
            // The sender gave up on this connection; it keeps the message.
            report("connection from " + c->peer + " reset by the sender", false);
            return finish(c, false);
        }
        if (n == 0) break;
        c->bytes.append(buf, static_cast<std::size_t>(n));
        c->held += static_cast<std::size_t>(n);
        held_ += static_cast<std::size_t>(n);
        if (c->bytes.size() > limits_.connectionBytes) return drop(c, "longer than a message can be");
        if (held_ > limits_.totalBytes) return drop(c, "more than the journal holds at once");
    }
    if (c->bytes.empty()) {
        // A connection that only knocks (a port check) is no message to keep.
        report("empty connection from " + c->peer, false);
        return finish(c, true);
    }
    // The whole message is here: nothing more is read, and it has as long as
    // the store takes (a sender that stops waiting sends it again).
    c->storing = true;
    if (c->notifier) c->notifier->setEnabled(false);
    store_->keep({std::move(c->bytes), c->peer, now()}, [this, c](const StoreOutcome& kept) {
        // The sender hears first; the line for the teacher follows.
        finish(c, kept.confirmed(), false, true);
        report(kept.report, kept.kind == StoreOutcome::Kind::Stored || kept.kind == StoreOutcome::Kind::Duplicate,
               false);
    });
}

void JournalReceiver::drop(Connection* c, const std::string& reason)
{
    // Reset at once; what came is kept aside for the teacher to look at.
    const auto kept = std::min(c->bytes.size(), limits_.asideBytes);
    store_->keepAside({c->bytes.substr(0, kept), c->peer, {}}, reason,
                      [](const StoreOutcome& aside) { report(aside.report, false, false); });
    finish(c, false);
}

void JournalReceiver::overdue()
{
    const Clock::time_point at = Clock::now();
    std::vector<Connection*> late;
    for (const auto& c : connections_)
        if (!c->storing && c->due <= at) late.push_back(c.get());
    for (Connection* c : late) drop(c, "the sender did not finish in time");
    watchDeadlines();
}

void JournalReceiver::watchDeadlines()
{
    // The first that is still being read is the next to be due.
    for (const auto& c : connections_) {
        if (c->storing) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->due - Clock::now()).count();
        deadlines_.start(static_cast<int>(std::max<long long>(left, 0) + 1));
        return;
    }
}

void JournalReceiver::finish(Connection* c, bool confirm, bool fromItsNotifier, bool withTheBatch)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(), [c](const auto& o) { return o.get() == c; });
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    held_ -= owned->held;
    if (owned->notifier) owned->notifier->setEnabled(false);
    // The clean close is the confirmation; anything else resets.
    if (confirm && withTheBatch) confirmed_.push_back(owned->fd);
    else if (confirm) closeCleanly(owned->fd);
    else refuse(owned->fd);
    if (fromItsNotifier && owned->notifier) owned->notifier.release()->deleteLater();
}

void JournalReceiver::confirmTheBatch()
{
    confirmations_.send(std::move(confirmed_));
    confirmed_.clear();
    std::fflush(stdout);
    std::fflush(stderr);
}

void JournalReceiver::watch(Connection* c)
{
    if (c->notifier) return;
    c->notifier = std::make_unique<QSocketNotifier>(c->fd, QSocketNotifier::Read);
    connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, c] { readable(c); });
}
