#include "store_thread.h"

#include <QMetaObject>

StoreThread::StoreThread(Open open, QObject* context)
    : context_(context), thread_([this, open = std::move(open)] { run(open); })
{
}

StoreThread::~StoreThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreThread::keep(IncomingMessage message, Done done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(message), {}, std::move(done)});
    }
    wake_.notify_one();
}

void StoreThread::keepAside(IncomingMessage message, std::string reason, Done done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(message), std::move(reason), std::move(done)});
    }
    wake_.notify_one();
}

void StoreThread::tell(Done done, StoreOutcome outcome)
{
    // The context may be gone by the time the network thread gets to it.
    QMetaObject::invokeMethod(
        context_, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); }, Qt::QueuedConnection);
}

void StoreThread::run(const Open& open)
{
    const std::unique_ptr<MessageKeeper> keeper = open();
    for (;;) {
        std::deque<Item> taken;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            taken.swap(queue_);
        }
        std::vector<IncomingMessage> batch;
        std::vector<Done> done;
        for (Item& item : taken) {
            if (!item.reason.empty()) {
                tell(std::move(item.done), keeper->keepAside(item.message.bytes, item.message.peer, item.reason));
                continue;
            }
            batch.push_back(std::move(item.message));
            done.push_back(std::move(item.done));
        }
        if (batch.empty()) continue;
        std::vector<StoreOutcome> outcomes = keeper->keepAll(batch);
        for (std::size_t i = 0; i < batch.size(); ++i) tell(std::move(done[i]), std::move(outcomes[i]));
    }
}
