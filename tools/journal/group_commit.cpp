#include "group_commit.h"

#include <QAbstractEventDispatcher>
#include <QThread>

GroupCommit::GroupCommit(const Open& open, std::function<void()> written, QObject* parent)
    : QObject(parent), keeper_(open()), written_(std::move(written))
{
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &GroupCommit::write);
    late_.setSingleShot(true);
    late_.setInterval(5);
    connect(&late_, &QTimer::timeout, this, &GroupCommit::write);
}

GroupCommit::~GroupCommit() { write(); }

void GroupCommit::keep(IncomingMessage message, Done done)
{
    waiting_.push_back({std::move(message), {}, std::move(done)});
    if (!late_.isActive()) late_.start();
}

void GroupCommit::keepAside(IncomingMessage message, std::string reason, Done done)
{
    waiting_.push_back({std::move(message), std::move(reason), std::move(done)});
    if (!late_.isActive()) late_.start();
}

void GroupCommit::write()
{
    if (waiting_.empty()) return;
    late_.stop();
    std::vector<Item> taken;
    taken.swap(waiting_);
    std::vector<IncomingMessage> batch;
    std::vector<Done*> done;
    for (Item& item : taken) {
        if (!item.reason.empty()) {
            item.done(keeper_->keepAside(item.message.bytes, item.message.peer, item.reason));
            continue;
        }
        batch.push_back(std::move(item.message));
        done.push_back(&item.done);
    }
    if (!batch.empty()) {
        const std::vector<StoreOutcome> outcomes = keeper_->keepAll(batch);
        for (std::size_t i = 0; i < batch.size(); ++i) (*done[i])(outcomes[i]);
    }
    if (written_) written_();
}
