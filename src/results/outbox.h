// Messages for the journal program wait in an outbox folder, one file each,
// until a connection takes them: a journal computer that is switched off
// or hung costs nothing but a later delivery. A message counts as delivered
// only when the journal has read it all; only then is it taken out of the
// outbox (or, when that fails, marked sent), so a run is never sent again
// once it arrived, and never dropped before.
#pragma once
#include "core/text.h"
#include "results/result_sender.h"
#include "results/retry_timer.h"
#include <deque>
#include <filesystem>
#include <set>
#include <vector>

class Outbox {
public:
    explicit Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }
    // Adds a message after every message already waiting. Several PCs may
    // share the folder: each message gets a name no other writer takes.
    bool put(const Text& message) const;
    // Waiting messages, oldest first.
    std::vector<std::filesystem::path> waiting() const;
    // Takes a delivered message out: removed, or else renamed so that it no
    // longer waits. False when it still waits.
    bool markSent(const std::filesystem::path& message) const;

private:
    std::filesystem::path folder_;
};

// Delivers the outbox one message per connection, oldest first. The first
// failure ends the pass; with a retry timer the next pass follows by
// itself, later and later while the journal stays away.
class OutboxDelivery {
public:
    explicit OutboxDelivery(ResultSender& sender, RetryTimer* retry = nullptr, RetryBackoff backoff = {})
        : sender_(sender), retry_(retry), backoff_(backoff)
    {
    }
    OutboxDelivery(const OutboxDelivery&) = delete;
    OutboxDelivery& operator=(const OutboxDelivery&) = delete;
    ~OutboxDelivery();

    // Starts a pass unless one runs already; the running pass takes
    // messages queued meanwhile as well. A message the outbox could not
    // keep is held here: each pass tries to store it first, and delivers it
    // from memory after the waiting files when it still cannot.
    void deliver(const Outbox& outbox, const JournalEndpoint& to, const Text* unkept = nullptr);
    bool busy() const { return busy_; }
    // Messages held only in memory.
    std::size_t unkeptCount() const { return unkept_.size(); }
    // Tries once more to store the held messages; the number still held.
    std::size_t keepUnkept();

private:
    void storeUnkept();
    void next();
    void delivered(bool ok, const std::filesystem::path& file);
    void passEnded(bool everythingDelivered);

    ResultSender& sender_;
    RetryTimer* retry_;
    RetryBackoff backoff_;
    std::filesystem::path folder_;
    JournalEndpoint to_;
    std::deque<Text> unkept_;
    // Delivered, but neither removed nor renamed: never sent again.
    std::set<std::filesystem::path> sentButKept_;
    // Unreadable this pass; tried again on the next one.
    std::set<std::filesystem::path> skipped_;
    int failedPasses_ = 0;
    bool busy_ = false;
};
