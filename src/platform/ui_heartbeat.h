// A beat of the user-interface thread every millisecond, for the start-up
// benchmark: the gap between two beats is the longest the window could not
// answer its input or paint, whatever run of events made it up. Off unless
// the environment names a file (SOT_HEARTBEAT=FILE); then the first beat is
// written to it as "loop NS" and every gap above 2 ms as "gap NS MS CPU" (NS
// the beat's time on the monotonic clock, which other processes read alike;
// CPU the milliseconds the thread itself ran in the gap, so that a gap the
// program spent working tells from one a busy machine made it wait).
#pragma once
#include <QTimer>

#include <chrono>
#include <memory>

class UiHeartbeat {
public:
    // A heartbeat writing to the file of SOT_HEARTBEAT; none without it.
    static std::unique_ptr<UiHeartbeat> fromEnvironment();

    explicit UiHeartbeat(int fd);
    ~UiHeartbeat();
    UiHeartbeat(const UiHeartbeat&) = delete;
    UiHeartbeat& operator=(const UiHeartbeat&) = delete;

private:
    void beat();
    void write(const char* line, int length) const;

    QTimer timer_;
    int fd_;
    std::chrono::steady_clock::time_point last_{};
    long long lastCpuNs_ = 0;
    bool started_ = false;
};
