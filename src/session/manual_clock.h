// Timers on a manual clock, for tests and the kit's headless runs: time
// moves only when the caller advances it, and every tick that falls due on
// the way fires in time order, so a minute of a run takes microseconds.
#pragma once
#include "session/timers.h"
#include <array>
#include <cstdint>

class ManualClock : public Timers {
public:
    void attach(TimerTarget& target) { target_ = &target; }

    void start(TimerId id, int intervalMs) override;
    void stop(TimerId id) override;
    bool isActive(TimerId id) const override;
    std::int64_t nowMs() const override { return now_; }
    using Timers::start;

    // Replaying a kept run: the clock stands where the kept event happened
    // (it never goes back), and a tick handled there moves its timer on as a
    // tick of advance() would, without firing it.
    void replayTo(std::int64_t ms);
    void replayFired(TimerId id);

    // Fires every tick due within the next ms milliseconds.
    void advance(std::int64_t ms);
    // Lets the run's passing steps finish (the start, a transition, the
    // judging, the travelling pointer, a review's display start), a
    // millisecond at a time; false when they still go on after limitMs.
    bool settle(std::int64_t limitMs = 100000);
    std::int64_t now() const { return now_; }

private:
    struct Entry {
        bool active = false;
        int interval = 1;
        std::int64_t due = 0;
        std::int64_t order = 0; // ticks due at the same moment fire in starting order
    };
    Entry& entry(TimerId id) { return timers_[static_cast<std::size_t>(id)]; }

    std::array<Entry, kTimerCount> timers_{};
    TimerTarget* target_ = nullptr;
    std::int64_t now_ = 0;
    std::int64_t started_ = 0;
};
