#include "store_thread.h"

#include <QMetaObject>

namespace {

// How long a commit waits for messages that come after it was due.
constexpr std::chrono::microseconds kGatherGap{150};
constexpr std::chrono::microseconds kGatherAtMost{1000};

} // namespace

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
    std::size_t lastBatch = 0;
    for (;;) {
        std::deque<Item> taken;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            taken.swap(queue_);
            // Several senders at once: those whose messages are on their way
            // join this commit rather than wait for the next, while they keep
            // coming close behind each other (a lone sender never waits).
            const auto until = std::chrono::steady_clock::now() + kGatherAtMost;
            while (lastBatch > 1 && !stopping_ && std::chrono::steady_clock::now() < until &&
                   wake_.wait_for(lock, kGatherGap, [this] { return stopping_ || !queue_.empty(); })) {
                for (Item& item : queue_) taken.push_back(std::move(item));
                queue_.clear();
            }
        }
        lastBatch = taken.size();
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
