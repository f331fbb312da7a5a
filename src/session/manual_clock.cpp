/*
 * Keeps simulated time and one periodic timer entry per TimerId. start counts the first due moment
 * from the current time, advance jumps from one due tick to the next and calls the target, and the
 * replay methods move time and due moments without calling it.
 */
#include "session/manual_clock.h"

void ManualClock::start(TimerId id, int intervalMs)
{
    Entry& e = entry(id);
    e.active = true;
    e.interval = intervalMs < 1 ? 1 : intervalMs;
    e.due = now_ + e.interval;
    e.order = ++started_;
}

void ManualClock::stop(TimerId id) { entry(id).active = false; }

bool ManualClock::isActive(TimerId id) const { return timers_[static_cast<std::size_t>(id)].active; }

void ManualClock::advance(std::int64_t ms)
{
    const std::int64_t until = now_ + ms;
    for (;;) {
        Entry* next = nullptr;
        std::size_t which = 0;
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            Entry& e = timers_[i];
            if (!e.active || e.due > until) continue;
            if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) {
                next = &e;
                which = i;
            }
        }
        if (!next) break;
        now_ = next->due;
        // The next due moment is set before the call, so the handler can stop or restart its own
        // timer. With an interval of 40 started at 0, advance(100) fires at 40 and 80 and leaves
        // 120 due.
        next->due += next->interval;
        if (target_) target_->timerFired(static_cast<TimerId>(which));
    }
    now_ = until;
}

void ManualClock::replayTo(std::int64_t ms)
{
    if (ms > now_) now_ = ms;
}

void ManualClock::replayFired(TimerId id)
{
    Entry& e = entry(id);
    if (e.active) e.due += e.interval;
}

bool ManualClock::settle(std::int64_t limitMs)
{
    for (std::int64_t waited = 0; waited < limitMs; ++waited) {
        if (!isActive(TimerId::Start) && !isActive(TimerId::Presentation) && !isActive(TimerId::Judging) &&
            !isActive(TimerId::Pointer) && !isActive(TimerId::ReviewStart) && !isActive(TimerId::OkHold))
            return true;
        advance(1);
    }
    return false;
}
