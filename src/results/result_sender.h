// Handing one journal message to the teacher's computer. The Qt side uses a
// TCP socket; tests use a local server or a recorder.
#pragma once
#include "core/text.h"
#include <functional>
#include <string>

struct JournalEndpoint {
    std::string host; // as the teacher typed it
    int port = 62;
};

class ResultSender {
public:
    virtual ~ResultSender() = default;
    // Opens one connection, writes the message once it is established and
    // closes it. Calls done exactly once, now or later: true only when the
    // whole message was written to the connected socket and the socket then
    // closed cleanly; false on any error, refusal or time-out.
    virtual void send(const JournalEndpoint& to, const Text& message, std::function<void(bool delivered)> done) = 0;
};

// For runs that send nothing (the kit's simulations): every hand-over fails
// at once, so a message would stay in the outbox.
class NoResultSender : public ResultSender {
public:
    void send(const JournalEndpoint&, const Text&, std::function<void(bool delivered)> done) override { done(false); }
};
