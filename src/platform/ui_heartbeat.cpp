/*
 * A one-millisecond timer on the event loop's thread measures how late its own ticks come. Beats
 * compare the wall and thread clocks with the readings stored by the beat before, and write a line
 * when the distance passes the threshold.
 */
#include "platform/ui_heartbeat.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr auto kReported = std::chrono::microseconds(2000);

long long nanoseconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

long long threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

std::unique_ptr<UiHeartbeat> UiHeartbeat::fromEnvironment()
{
    const char* file = std::getenv("SOT_HEARTBEAT");
    if (!file || !*file) return nullptr;
    // An existing file is emptied; a symbolic link as the path's last part fails the open, so no
    // heartbeat starts.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    return std::make_unique<UiHeartbeat>(fd);
}

// Takes over the descriptor: the destructor closes it.
UiHeartbeat::UiHeartbeat(int fd) : fd_(fd)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
    timer_.start();
}

UiHeartbeat::~UiHeartbeat() { ::close(fd_); }

void UiHeartbeat::beat()
{
    const auto now = std::chrono::steady_clock::now();
    const long long cpu = threadCpuNs();
    char line[80];
    if (!started_) {
        started_ = true;
        write(line, std::snprintf(line, sizeof line, "loop %lld\n", nanoseconds(now)));
    } else if (now - last_ > kReported) {
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        // Beats 5 ms apart with 1200000 ns of thread time between them end the line with "5.000
        // 1.200".
        write(line, std::snprintf(line, sizeof line, "gap %lld %.3f %.3f\n", nanoseconds(now), ms,
                                  static_cast<double>(cpu - lastCpuNs_) / 1e6));
    }
    // Stored on unreported beats too, so a gap spans two neighbouring beats, not the time since
    // the last line.
    last_ = now;
    lastCpuNs_ = cpu;
}

void UiHeartbeat::write(const char* line, int length) const
{
    // One write per line, straight to the file: nothing is lost when the
    // program is ended from outside.
    if (length <= 0) return;
    const ssize_t written = ::write(fd_, line, static_cast<std::size_t>(length));
    static_cast<void>(written);
}
