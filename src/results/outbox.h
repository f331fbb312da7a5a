// Messages for the journal program wait in an outbox folder, one file each,
// until a connection takes them: a journal computer that is switched off
// costs nothing but a later delivery. Each message is queued once and
// removed only after it was delivered, so a run reaches the journal once.
#pragma once
#include "core/text.h"
#include "results/result_sender.h"
#include <deque>
#include <filesystem>
#include <vector>

class Outbox {
public:
    explicit Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }
    // Adds a message after every message already waiting.
    bool put(const Text& message) const;
    // Waiting messages, oldest first.
    std::vector<std::filesystem::path> waiting() const;

private:
    std::filesystem::path folder_;
};

// Delivers the outbox one message per connection, oldest first; the first
// failure ends the pass and the rest waits for the next one.
class OutboxDelivery {
public:
    explicit OutboxDelivery(ResultSender& sender) : sender_(sender) {}
    OutboxDelivery(const OutboxDelivery&) = delete;
    OutboxDelivery& operator=(const OutboxDelivery&) = delete;

    // Starts a pass unless one runs already; the running pass takes
    // messages queued meanwhile as well. A message the outbox could not
    // keep is delivered from memory, after the waiting files.
    void deliver(const Outbox& outbox, const JournalEndpoint& to, const Text* unkept = nullptr);
    bool busy() const { return busy_; }

private:
    void next();
    void delivered(bool ok, const std::filesystem::path& file);

    ResultSender& sender_;
    std::filesystem::path folder_;
    JournalEndpoint to_;
    std::deque<Text> unkept_;
    bool busy_ = false;
};
