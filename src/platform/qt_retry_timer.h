// The outbox's retry on a single-shot QTimer of the user-interface thread.
#pragma once
#include "results/retry_timer.h"

#include <QTimer>

class QtRetryTimer : public RetryTimer {
public:
    QtRetryTimer();
    void callAfter(int ms, std::function<void()> call) override;
    void cancel() override;

private:
    QTimer timer_;
    std::function<void()> call_;
};
