#include "platform/tcp_result_sender.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The numeric address and port; nothing when it is none.
addrinfo* numericAddress(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses: a name lookup would stop the window while it waits.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return nullptr;
    return found;
}

// A socket to the host (digits as the teacher typed them) and port whose
// connection attempt has begun, from the given address when there is one;
// -1 when none can begin.
int startConnecting(const JournalEndpoint& to, const std::string& from)
{
    addrinfo* found = numericAddress(to.host, to.port);
    if (!found) return -1;
    addrinfo* source = from.empty() ? nullptr : numericAddress(from, 0);
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && !from.empty() &&
        (!source || source->ai_family != found->ai_family || ::bind(fd, source->ai_addr, source->ai_addrlen) != 0)) {
        ::close(fd);
        fd = -1;
    }
    const bool started = fd >= 0 && (::connect(fd, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
    ::freeaddrinfo(found);
    if (source) ::freeaddrinfo(source);
    if (!started && fd >= 0) ::close(fd);
    return started ? fd : -1;
}

// Ends the connection with a reset, so that the peer never takes what it
// has of the message for a whole one.
void abortSocket(int fd)
{
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

} // namespace

struct TcpResultSender::Connection {
    int fd = -1;
    Text message;
    std::size_t written = 0;
    bool connected = false;
    bool sendingClosed = false;
    std::unique_ptr<QSocketNotifier> readNotifier, writeNotifier;
    std::unique_ptr<QTimer> deadline;
    std::function<void(bool)> done;
};

TcpResultSender::TcpResultSender(int timeoutMs, QObject* parent) : QObject(parent), timeoutMs_(timeoutMs) {}

TcpResultSender::~TcpResultSender()
{
    // Nobody waits for an answer any more: the messages stay in the outbox.
    for (auto& c : connections_) {
        c->readNotifier.reset();
        c->writeNotifier.reset();
        abortSocket(c->fd);
    }
}

void TcpResultSender::send(const JournalEndpoint& to, const Text& message, std::function<void(bool)> done)
{
    const int fd = startConnecting(to, from_);
    if (fd < 0) {
        done(false);
        return;
    }
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->fd = fd;
    c->message = message;
    c->done = std::move(done);
    c->readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    c->writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    c->deadline = std::make_unique<QTimer>();
    c->deadline->setSingleShot(true);
    connect(c->readNotifier.get(), &QSocketNotifier::activated, this, [this, c] { readable(c); });
    connect(c->writeNotifier.get(), &QSocketNotifier::activated, this, [this, c] { writable(c); });
    connect(c->deadline.get(), &QTimer::timeout, this, [this, c] { finish(c, false); });
    connections_.push_back(std::move(owned));
    c->deadline->start(timeoutMs_);
}

void TcpResultSender::writable(Connection* c)
{
    if (!c->connected) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return finish(c, false);
        c->connected = true;
    }
    while (c->written < c->message.size()) {
        const ssize_t n = ::send(c->fd, c->message.data() + c->written, c->message.size() - c->written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0) return finish(c, false);
        c->written += static_cast<std::size_t>(n);
    }
    // All of it is on its way: the half-close tells the journal the message ends here.
    if (::shutdown(c->fd, SHUT_WR) != 0) return finish(c, false);
    c->sendingClosed = true;
    c->writeNotifier->setEnabled(false);
}

void TcpResultSender::readable(Connection* c)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n > 0) continue; // the journal has nothing to say; whatever comes is dropped
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The peer's clean close after ours is the confirmation; a reset, an
        // error or a close before the whole message went out is none.
        return finish(c, n == 0 && c->sendingClosed);
    }
}

void TcpResultSender::finish(Connection* c, bool delivered)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(), [c](const auto& o) { return o.get() == c; });
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    owned->readNotifier->setEnabled(false);
    owned->writeNotifier->setEnabled(false);
    owned->deadline->stop();
    if (delivered) ::close(owned->fd);
    else abortSocket(owned->fd);
    // The notifiers may be the ones calling: they go when control is back in the loop.
    owned->readNotifier.release()->deleteLater();
    owned->writeNotifier.release()->deleteLater();
    owned->deadline.release()->deleteLater();
    auto done = std::move(owned->done);
    // Last: the callback may start the next connection.
    done(delivered);
}
