// When the outbox is tried again after a pass that left messages waiting:
// soon at first, then less and less often while the journal stays away, so
// a day's last run still reaches it within minutes of its coming back.
#pragma once
#include <algorithm>
#include <functional>

// Calls back once after a delay. The Qt side uses a single-shot timer;
// tests call back by hand.
class RetryTimer {
public:
    virtual ~RetryTimer() = default;
    virtual void callAfter(int ms, std::function<void()> call) = 0;
    virtual void cancel() = 0;
};

struct RetryBackoff {
    int firstMs = 5000;
    int maxMs = 300000;

    // The delay after the given number of passes in a row that failed (1, 2, ...).
    int delayAfter(int failedPasses) const
    {
        long long ms = firstMs;
        for (int k = 1; k < failedPasses && ms < maxMs; ++k) ms *= 2;
        return static_cast<int>(std::min<long long>(ms, maxMs));
    }
};
