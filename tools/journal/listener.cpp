/*
 * Opens one listening socket and turns its readiness into calls of the accepted_ callback on the
 * event loop. listen() binds, learns the real port and arms the notifier; from then on readable()
 * drains the queue in rounds. When accept4 fails for want of descriptors or memory, shedOne()
 * takes over, and the timer pause_ can hold the notifier off for a while. fd_, spare_ and the
 * notifier's enabled state are what these steps share.
 */
#include "listener.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket bound to address:port and listening; -1 with errno set otherwise.
int bound(const QHostAddress& address, quint16 port)
{
    sockaddr_storage at{};
    socklen_t size = 0;
    const bool any = address == QHostAddress(QHostAddress::Any);
    const bool v6 = any || address.protocol() == QAbstractSocket::IPv6Protocol;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&at);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = any ? Q_IPV6ADDR{} : address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        bool numeric = false;
        const QString scope = address.scopeId();
        // A numeric scope such as "2" is the interface index itself; a name such as "eth0" is
        // looked up, and an unknown name gives 0.
        in6->sin6_scope_id = scope.toUInt(&numeric);
        if (!numeric && !scope.isEmpty()) in6->sin6_scope_id = ::if_nametoindex(scope.toLatin1().constData());
        size = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&at);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof *in4;
    }
    // Non-blocking, because readable() accepts until EAGAIN; a blocking socket would stall the
    // event loop once the queue is empty.
    const int fd = ::socket(at.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1, off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The any-address takes IPv4 peers as well, whatever the system's default.
    if (v6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, any ? &off : &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // close() may change errno, which listen() still needs for its IPv4 fallback and its error
        // text.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int spareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

void resetAndClose(int fd)
{
    // Lingering for zero seconds makes close() reset the connection at once instead of ending it
    // in the orderly way.
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

} // namespace

QHostAddress plainAddress(const QHostAddress& a)
{
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : a;
}

Listener::Listener(Accepted accepted, std::string name, QObject* parent)
    : QObject(parent), accepted_(std::move(accepted)), name_(std::move(name))
{
}

Listener::~Listener()
{
    // The notifier goes first, so that it never watches a descriptor number already closed.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    if (spare_ >= 0) ::close(spare_);
}

bool Listener::listen(const QHostAddress& address, quint16 port)
{
    fd_ = bound(address, port);
    // A computer without IPv6 still takes its IPv4 peers.
    if (fd_ < 0 && address == QHostAddress(QHostAddress::Any) && (errno == EAFNOSUPPORT || errno == EADDRNOTAVAIL))
        fd_ = bound(QHostAddress(QHostAddress::AnyIPv4), port);
    if (fd_ < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // With port 0 the system picks a free port, so the number is read back from the socket.
    sockaddr_storage at{};
    socklen_t size = sizeof at;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&at)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&at)->sin_port);
    spare_ = spareDescriptor();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });
    pause_ = std::make_unique<QTimer>();
    pause_->setSingleShot(true);
    connect(pause_.get(), &QTimer::timeout, this, [this] { notifier_->setEnabled(true); });
    return true;
}

void Listener::readable()
{
    // A bounded number at a time, so that the connections already open get their turn.
    for (int n = 0; n < 64; ++n) {
        sockaddr_storage at{};
        socklen_t size = sizeof at;
        const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&at), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            accepted_(fd, plainAddress(QHostAddress(reinterpret_cast<const sockaddr*>(&at))));
            continue;
        }
        // The first three concern a single attempt, so the loop goes on, though each still uses up
        // one of the 64 turns.
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
        case EPROTO: continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: return shedOne();
        default: return; // EAGAIN: nobody waits
        }
    }
}

void Listener::shedOne()
{
    QHostAddress peer;
    bool shed = false;
    // The order matters: closing the spare frees the one slot accept4 needs, and the reset gives
    // it back for the new spare. Something else may take the slot in between, so both results are
    // checked.
    if (spare_ >= 0) {
        ::close(spare_);
        sockaddr_storage at{};
        socklen_t size = sizeof at;
        const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&at), &size, SOCK_CLOEXEC);
        if (fd >= 0) {
            peer = plainAddress(QHostAddress(reinterpret_cast<const sockaddr*>(&at)));
            resetAndClose(fd);
            shed = true;
        }
        spare_ = spareDescriptor();
    }
    // Without a spare the queue waits a moment instead of spinning the loop.
    if (!shed || spare_ < 0) {
        // A connection still waiting keeps fd_ readable, so the notifier would fire again
        // immediately; the timer enables it after 100 ms.
        notifier_->setEnabled(false);
        pause_->start(100);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // At most one line a second: drops at 5000, 5400 and 6100 ms print the first and the last.
    if (now - lastSaid_ < 1000) return;
    lastSaid_ = now;
    std::fprintf(stderr, "%s: out of file descriptors, dropped a connection%s%s until some are closed\n",
                 name_.c_str(), shed ? " from " : "", shed ? qPrintable(peer.toString()) : "");
    std::fflush(stderr);
}
