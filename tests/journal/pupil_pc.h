// A pupil's PC as the journal's tests play it: a program folder of its own
// and the program's own recorder, outbox, retry timer and TCP sender, sending
// from one loopback address of its own to the journal on 127.0.0.1.
#pragma once
#include "platform/qt_retry_timer.h"
#include "platform/tcp_result_sender.h"
#include "results/result_options.h"
#include "results/result_recorder.h"

#include <filesystem>
#include <memory>
#include <string>

class PupilPc {
public:
    PupilPc(std::filesystem::path folder, const std::string& address, quint16 journalPort,
            RetryBackoff backoff = {100, 400});
    // A finished control-work run of this PC, recorded and sent as at its end.
    void finishRun(const std::string& resultName, const std::string& pupil);
    // Nothing waits in the outbox or in memory, and nothing is on its way.
    bool allDelivered();
    std::size_t waiting() const;

private:
    std::filesystem::path folder_;
    quint16 port_;
    ResultOptions options_;
    TcpResultSender sender_;
    QtRetryTimer retry_;
    ResultRecorder recorder_;
};
