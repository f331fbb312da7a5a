#include "platform/qt_retry_timer.h"

QtRetryTimer::QtRetryTimer()
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The call may ask for the next retry at once.
        auto call = std::move(call_);
        call_ = nullptr;
        if (call) call();
    });
}

void QtRetryTimer::callAfter(int ms, std::function<void()> call)
{
    call_ = std::move(call);
    timer_.start(ms);
}

void QtRetryTimer::cancel()
{
    timer_.stop();
    call_ = nullptr;
}
