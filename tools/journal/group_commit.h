// The receiver's writes, on the receiver's own thread, once per turn of its
// event loop: whatever messages were finished since the last write are kept
// at one go (one transaction, one sync to the disk) just before the loop
// waits again, and each sender is told at once. A lone sender's message is
// kept as soon as it is whole, with no hand-over to another thread and no
// wait for company; the messages of a class that arrive while one commit is
// under way wait in the system's buffers and are read and kept together by
// the next. Nobody is confirmed before the commit.
#pragma once
#include "message_keeper.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class GroupCommit : public QObject {
public:
    using Open = std::function<std::unique_ptr<MessageKeeper>()>;
    using Done = std::function<void(const StoreOutcome&)>;

    // Opens the keepers on this thread (a database connection belongs to
    // the thread that opened it); `written` runs after each write's outcomes are told.
    GroupCommit(const Open& open, std::function<void()> written, QObject* parent = nullptr);
    // Keeps what is waiting.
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
    void write();

    std::unique_ptr<MessageKeeper> keeper_;
    std::function<void()> written_;
    std::vector<Item> waiting_;
    // Should the loop be turned without ever waiting, the messages are kept all the same.
    QTimer late_;
};
