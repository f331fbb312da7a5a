// The run's view of time: timers by id with the system's intervals. The Qt
// side wires them to QTimer; tests advance a manual clock in milliseconds.
// Every timer is periodic; a one-shot step stops its own timer first.
#pragma once
#include <cstdint>

enum class TimerId {
    Start,           // 1 ms: starts a run one tick after the OK press
    Presentation,    // 1 ms: transition steps, then the presentation step
    RunClock,        // 1000 ms
    Judging,         // 200 ms after OK
    EndAnimation,    // 50 ms: the spinning mode icon
    ResultAnimation, // 10 ms: 69 frames of the result display
    Pointer,         // restoration pointer: 1 ms, 20 ms at the slowest speed
    ReviewStart,     // 1 ms: the six steps that bring a reviewed result up
    OkHold,          // 400 ms: a task ready at once lights its OK after this moment
    Count,
};

constexpr int kTimerCount = static_cast<int>(TimerId::Count);

// The pace of a transition's steps once it has begun: the timer resolution
// the effects were drawn for, so that a pupil sees them move. The first step
// and the presentation step come at the timer's own 1 ms.
constexpr int kTransitionStepMs = 15;

constexpr int defaultInterval(TimerId id)
{
    switch (id) {
    case TimerId::Start: return 1;
    case TimerId::Presentation: return 1;
    case TimerId::RunClock: return 1000;
    case TimerId::Judging: return 200;
    case TimerId::EndAnimation: return 50;
    case TimerId::ResultAnimation: return 10;
    case TimerId::Pointer: return 1;
    case TimerId::ReviewStart: return 1;
    case TimerId::OkHold: return 400;
    case TimerId::Count: break;
    }
    return 1;
}

// Whoever handles the ticks (the run engine).
class TimerTarget {
public:
    virtual ~TimerTarget() = default;
    virtual void timerFired(TimerId id) = 0;
};

class Timers {
public:
    virtual ~Timers() = default;
    // (Re)starts the timer: the first tick comes intervalMs from now.
    virtual void start(TimerId id, int intervalMs) = 0;
    virtual void stop(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    // Milliseconds on the timers' own clock (steady, from an arbitrary origin).
    virtual std::int64_t nowMs() const = 0;

    void start(TimerId id) { start(id, defaultInterval(id)); }
};
