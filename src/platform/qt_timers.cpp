#include "platform/qt_timers.h"

QtTimers::QtTimers(QObject* parent) : QObject(parent)
{
    clock_.start();
    for (int i = 0; i < kTimerCount; ++i) {
        QTimer& t = timers_[static_cast<std::size_t>(i)];
        // The 1 ms steps and the 10 ms result frames must come at their
        // pace; a coarse timer would stretch a transition several times.
        t.setTimerType(Qt::PreciseTimer);
        const auto id = static_cast<TimerId>(i);
        connect(&t, &QTimer::timeout, this, [this, id] {
            if (target_) target_->timerFired(id);
        });
    }
}

void QtTimers::start(TimerId id, int intervalMs)
{
    timers_[static_cast<std::size_t>(id)].start(intervalMs);
}

void QtTimers::stop(TimerId id) { timers_[static_cast<std::size_t>(id)].stop(); }

bool QtTimers::isActive(TimerId id) const { return timers_[static_cast<std::size_t>(id)].isActive(); }
