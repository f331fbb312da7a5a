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

class MessageKeeper {
public:
    virtual ~MessageKeeper() = default;
    // Keeps the bytes of one connection.
    virtual StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) = 0;
    // Keeps what came on a connection that went wrong, with the reason.
    virtual StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) = 0;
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
