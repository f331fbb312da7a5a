// The receiver's writes on a thread of their own: the network thread hands
// each message over and goes on reading the others, while this thread keeps
// everything handed over since its last write at one go (one transaction,
// one sync to the disk), then tells each message's outcome back on the
// network thread. A class that delivers at once is kept in a few
// transactions, not in thirty, and nobody is confirmed before the commit.
#pragma once
#include "message_keeper.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class StoreThread {
public:
    // Makes the keepers; it runs on the store's own thread, since a
    // database connection belongs to the thread that opened it.
    using Open = std::function<std::unique_ptr<MessageKeeper>()>;
    using Done = std::function<void(const StoreOutcome&)>;

    // Outcomes are handed to `context`'s thread.
    StoreThread(Open open, QObject* context);
    // Keeps what was handed over, then ends the thread.
    ~StoreThread();
    StoreThread(const StoreThread&) = delete;
    StoreThread& operator=(const StoreThread&) = delete;

    void keep(IncomingMessage message, Done done);
    // What came on a connection that went wrong, with the reason.
    void keepAside(IncomingMessage message, std::string reason, Done done);

private:
    struct Item {
        IncomingMessage message;
        std::string reason; // set: kept aside
        Done done;
    };
    void run(const Open& open);
    void tell(Done done, StoreOutcome outcome);

    QObject* context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
