/*
 * Batches pass from send() through waiting_ to run(), which swaps out the whole list under the
 * mutex and closes the descriptors after releasing it, so a long batch does not block the next
 * send().
 */
#include "confirmations.h"

#include <sys/socket.h>
#include <unistd.h>

void closeCleanly(int fd)
{
    const linger off{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    ::close(fd);
}

Confirmations::Confirmations() : thread_([this] { run(); }) {}

Confirmations::~Confirmations()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Confirmations::send(std::vector<int> connections)
{
    if (connections.size() == 1) return closeCleanly(connections.front());
    if (connections.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.insert(waiting_.end(), connections.begin(), connections.end());
    }
    wake_.notify_one();
}

void Confirmations::run()
{
    for (;;) {
        std::vector<int> taken;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Tests the list, not stopping_, so connections queued before the destructor are still
            // closed before the thread ends.
            if (waiting_.empty()) return;
            taken.swap(waiting_);
        }
        for (int fd : taken) closeCleanly(fd);
    }
}
