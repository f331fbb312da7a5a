// The receiver's writes, on the receiver's own thread, once per turn of its
// event loop: whatever messages were finished since the last write are kept
// at one go (one transaction, one commit to the disk) just before the loop
// waits again, and each sender is told as soon as the outcome is known. A
// lone sender's message is kept as soon as it is whole, with no hand-over to
// another thread and no wait for company; the messages of a class that
// arrive while one write is under way are kept together by the next.
// SQLite, in this process, answers at once; PostgreSQL answers in its own
// time, and meanwhile the loop goes on taking messages, which the server
// gets as soon as it has answered: the next batch goes before the senders of
// the last are told. Nobody is confirmed before the commit.
#pragma once
#include "message_keeper.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class GroupCommit : public QObject {
public:
    using Open = std::function<std::unique_ptr<MessageKeeper>()>;
    using Done = std::function<void(const StoreOutcome&)>;

    // Opens the keepers on this thread (a database connection belongs to
    // the thread that opened it); `written` runs after outcomes are told.
    GroupCommit(const Open& open, std::function<void()> written, QObject* parent = nullptr);
    // Keeps what is waiting and tells its outcomes.
    ~GroupCommit() override;
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    void keep(IncomingMessage message, Done done);
    // What came on a connection that went wrong, with the reason.
    void keepAside(IncomingMessage message, std::string reason, Done done);

private:
    struct Item {
        IncomingMessage message;
        std::string reason; // set: kept aside
        Done done;
    };
    // `answered`: the keeper's socket has something to read.
    void write(bool answered);
    void sendWaiting();
    void tell(std::vector<Done>& done, const std::vector<StoreOutcome>& outcomes);
    void watchAnswers();

    std::unique_ptr<MessageKeeper> keeper_;
    std::function<void()> written_;
    std::vector<Item> waiting_;
    // The senders of each batch sent whose outcomes are still to come.
    std::deque<std::vector<Done>> sent_;
    std::unique_ptr<QSocketNotifier> answers_;
    // Should the loop be turned without ever waiting, the messages are kept all the same.
    QTimer late_;
};
