// What the receiver hands each connection's bytes to: the results
// database, the text files of the out folder, or both.
#pragma once
#include "core/text.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct StoreOutcome {
    enum class Kind {
        Stored,    // a new message, kept
        Duplicate, // a message kept before, sent again after a lost confirmation: dropped
        Malformed, // not a message: kept aside
        Failed,    // could not be written: the sender must try again
    };
    Kind kind = Kind::Failed;
    std::string report; // the line to print
    // True when the sender may take the message as delivered.
    bool confirmed() const { return kind != Kind::Failed; }
};

// The bytes of one connection that ended with the sender's half-close.
struct IncomingMessage {
    Text bytes;
    std::string peer;
    std::string receivedAt;
};

class MessageKeeper {
public:
    virtual ~MessageKeeper() = default;
    // Keeps the bytes of one connection.
    virtual StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) = 0;
    // Keeps what came on a connection that went wrong, with the reason.
    virtual StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) = 0;
    // Keeps the messages that arrived together, one outcome each in their
    // order; a keeper that can write them at one go (one transaction) does.
    virtual std::vector<StoreOutcome> keepAll(const std::vector<IncomingMessage>& batch)
    {
        std::vector<StoreOutcome> outcomes;
        for (const IncomingMessage& m : batch) outcomes.push_back(keep(m.bytes, m.peer, m.receivedAt));
        return outcomes;
    }

    // The same in two steps, for a keeper whose database answers in its own
    // time while the receiver goes on with its senders: a batch is sent, and
    // its outcomes are collected once they are known, batch by batch in the
    // order sent (with `wait`, they are waited for). Here at once.
    virtual void send(const std::vector<IncomingMessage>& batch) { answered_.push_back(keepAll(batch)); }
    virtual std::optional<std::vector<StoreOutcome>> collect(bool /*wait*/)
    {
        if (answered_.empty()) return std::nullopt;
        std::vector<StoreOutcome> outcomes = std::move(answered_.front());
        answered_.pop_front();
        return outcomes;
    }
    // A socket that becomes readable when the keeper has something to
    // read: an answer, or news of its server while none is awaited (then
    // collect() takes it in); -1 when every answer is there as soon as it is sent.
    virtual int answers() const { return -1; }

protected:
    std::deque<std::vector<StoreOutcome>> answered_;
};

// Several keepers as one: a message counts as kept only when each of them
// kept it, so a sender whose message one of them failed sends it again, and
// the others then see a duplicate. The first keeper's words are reported.
class KeeperChain : public MessageKeeper {
public:
    explicit KeeperChain(std::vector<MessageKeeper*> keepers) : keepers_(std::move(keepers)) {}
    StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) override
    {
        return each([&](MessageKeeper& k) { return k.keep(bytes, peer, receivedAt); });
    }
    StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) override
    {
        return each([&](MessageKeeper& k) { return k.keepAside(bytes, peer, reason); });
    }
    std::vector<StoreOutcome> keepAll(const std::vector<IncomingMessage>& batch) override
    {
        if (keepers_.empty()) return std::vector<StoreOutcome>(batch.size());
        return rest(batch, keepers_.front()->keepAll(batch));
    }
    // The first keeper may answer later; the others then keep what it kept.
    void send(const std::vector<IncomingMessage>& batch) override
    {
        if (keepers_.empty()) return MessageKeeper::send(batch);
        // Kept for the others, when there are others.
        sent_.push_back(keepers_.size() > 1 ? batch : std::vector<IncomingMessage>{});
        keepers_.front()->send(batch);
    }
    std::optional<std::vector<StoreOutcome>> collect(bool wait) override
    {
        if (keepers_.empty()) return MessageKeeper::collect(wait);
        std::optional<std::vector<StoreOutcome>> outcomes = keepers_.front()->collect(wait);
        if (!outcomes) return std::nullopt;
        const std::vector<IncomingMessage> batch = std::move(sent_.front());
        sent_.pop_front();
        return rest(batch, std::move(*outcomes));
    }
    int answers() const override { return keepers_.empty() ? -1 : keepers_.front()->answers(); }

private:
    std::vector<StoreOutcome> rest(const std::vector<IncomingMessage>& batch, std::vector<StoreOutcome> outcomes)
    {
        for (std::size_t k = 1; k < keepers_.size(); ++k) {
            // Each further keeper sees what all before it kept.
            std::vector<IncomingMessage> kept;
            std::vector<std::size_t> at;
            for (std::size_t i = 0; i < batch.size(); ++i)
                if (outcomes[i].confirmed()) {
                    kept.push_back(batch[i]);
                    at.push_back(i);
                }
            if (kept.empty()) break;
            const std::vector<StoreOutcome> more = keepers_[k]->keepAll(kept);
            for (std::size_t j = 0; j < at.size(); ++j)
                if (more[j].kind == StoreOutcome::Kind::Failed) outcomes[at[j]] = more[j];
        }
        return outcomes;
    }

    template <class F>
    StoreOutcome each(F keep)
    {
        StoreOutcome first;
        for (std::size_t i = 0; i < keepers_.size(); ++i) {
            StoreOutcome o = keep(*keepers_[i]);
            if (i == 0) first = o;
            if (o.kind == StoreOutcome::Kind::Failed) return o;
        }
        return first;
    }
    std::vector<MessageKeeper*> keepers_;
    std::deque<std::vector<IncomingMessage>> sent_;
};
