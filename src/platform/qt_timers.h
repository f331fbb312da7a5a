// The run's timers on QTimer: one timer per id, ticking with the interval it
// was started with, all on the user-interface thread.
#pragma once
#include "session/timers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>

class QtTimers : public QObject, public Timers {
    Q_OBJECT
public:
    explicit QtTimers(QObject* parent = nullptr);

    // Whoever handles the ticks; set before the first start.
    void attach(TimerTarget& target) { target_ = &target; }

    void start(TimerId id, int intervalMs) override;
    void stop(TimerId id) override;
    bool isActive(TimerId id) const override;
    std::int64_t nowMs() const override { return clock_.elapsed(); }
    using Timers::start;

private:
    std::array<QTimer, kTimerCount> timers_;
    QElapsedTimer clock_;
    TimerTarget* target_ = nullptr;
};
