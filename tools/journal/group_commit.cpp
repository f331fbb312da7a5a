#include "group_commit.h"

#include <QAbstractEventDispatcher>
#include <QThread>

GroupCommit::GroupCommit(const Open& open, std::function<void()> written, QObject* parent)
    : QObject(parent), keeper_(open()), written_(std::move(written))
{
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { write(false); });
    late_.setSingleShot(true);
    late_.setInterval(5);
    connect(&late_, &QTimer::timeout, this, [this] { write(false); });
}

GroupCommit::~GroupCommit()
{
    while (!waiting_.empty() || !sent_.empty()) {
        if (sent_.empty()) sendWaiting();
        if (sent_.empty()) continue;
        std::optional<std::vector<StoreOutcome>> outcomes = keeper_->collect(true);
        std::vector<Done> done = std::move(sent_.front());
        sent_.pop_front();
        if (outcomes) tell(done, *outcomes);
    }
    if (written_) written_();
}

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

void GroupCommit::write(bool answered)
{
    // News of the keeper's server while nothing is awaited.
    if (answered && sent_.empty()) keeper_->collect(false);
    bool told = false;
    // One batch on its way at a time.
    for (;;) {
        if (sent_.empty()) {
            if (waiting_.empty()) break;
            sendWaiting();
            if (sent_.empty()) continue;
            answered = false;
        }
        // A keeper with a socket is asked only once it has something to say.
        if (!answered && keeper_->answers() >= 0) break;
        std::optional<std::vector<StoreOutcome>> outcomes = keeper_->collect(false);
        if (!outcomes) break;
        std::vector<Done> done = std::move(sent_.front());
        sent_.pop_front();
        // The database starts on the next batch while these senders are told.
        if (!waiting_.empty()) {
            sendWaiting();
            answered = false;
        }
        tell(done, *outcomes);
        told = true;
    }
    watchAnswers();
    if (told && written_) written_();
}

void GroupCommit::sendWaiting()
{
    late_.stop();
    std::vector<Item> taken;
    taken.swap(waiting_);
    std::vector<IncomingMessage> batch;
    std::vector<Done> done;
    for (Item& item : taken) {
        if (!item.reason.empty()) {
            item.done(keeper_->keepAside(item.message.bytes, item.message.peer, item.reason));
            continue;
        }
        batch.push_back(std::move(item.message));
        done.push_back(std::move(item.done));
    }
    if (batch.empty()) return;
    keeper_->send(batch);
    sent_.push_back(std::move(done));
}

void GroupCommit::tell(std::vector<Done>& done, const std::vector<StoreOutcome>& outcomes)
{
    for (std::size_t i = 0; i < done.size() && i < outcomes.size(); ++i) done[i](outcomes[i]);
}

void GroupCommit::watchAnswers()
{
    // Watched all the while the connection lasts: no turn of the loop is spent on starting and stopping.
    const int socket = keeper_->answers();
    if (socket < 0) {
        if (answers_) answers_->setEnabled(false);
        return;
    }
    if (!answers_ || answers_->socket() != socket) {
        // A new connection: the old one's notifier may be the one that called.
        if (answers_) {
            answers_->setEnabled(false);
            answers_.release()->deleteLater();
        }
        answers_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        connect(answers_.get(), &QSocketNotifier::activated, this, [this] { write(true); });
    }
    answers_->setEnabled(true);
}
