// What the receiver hands each connection's bytes to: the results
// database, the text files of the out folder, or both.
#pragma once
#include "core/text.h"

#include <memory>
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
        std::vector<StoreOutcome> outcomes = keepers_.front()->keepAll(batch);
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

private:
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
};
