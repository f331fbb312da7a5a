// Recording a finished run when the pupil clicks the spinning mode icon:
// the score, the interactive result file, the monitoring and general
// results groups, the journal message, and closing the test; then, after
// the result animation, sending. Afterwards every per-task value stands
// under its task's number in the test file and order[p] tells which task
// stood at position p, the same layout a result read back has.
#pragma once
#include "core/message_port.h"
#include "results/local_time.h"
#include "results/outbox.h"
#include "results/result_options.h"
#include "results/result_sender.h"
#include "session/run_recorder.h"
#include "session/stage.h"
#include "scoring/scoring.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct Program;

struct RecordOutcome {
    RunScore score;              // what the result animation shows and plays
    std::string resultName;      // the file written: resultName + ".rez"
    bool resultFileWritten = false;
    bool monitoringWritten = false;
    bool generalWritten = false;
    std::uint64_t tornBytesCut = 0; // torn tails of killed writers cut from the group files
    bool messageQueued = false;  // a journal message waits for sending
    Text unkeptMessage;          // queued, but the outbox could not keep it (held in memory)
};

// The files of a scored run: the free name, the interactive result file,
// the monitoring and general results groups, the journal message, and
// closing the test.
RecordOutcome writeRecording(Program& program, Stage& screen, MessagePort& messages,
                             const ResultOptions& options, const LocalTime& now);

// Puts each task's data and outcome under its number in the test file,
// moving whole tasks, so that the values of a task stay together.
void arrangeByTaskNumber(Program& program);

// The whole recording without sending: prepareRecording, then writeRecording.
RecordOutcome recordFinishedRun(Program& program, Stage& screen, MessagePort& messages,
                                const ResultOptions& options, const LocalTime& now);

std::filesystem::path outboxFolder(const std::filesystem::path& programFolder);
JournalEndpoint journalEndpoint(const Program& program, const ResultOptions& options);

// Lives as long as the main window: deliveries finish after the click.
class ResultRecorder {
public:
    // With a retry timer, messages left waiting are tried again by themselves.
    explicit ResultRecorder(ResultSender& sender, RetryTimer* retry = nullptr, RetryBackoff backoff = {})
        : delivery_(sender, retry, backoff)
    {
    }

    // The mode icon click on a finished run, up to the start of the result
    // animation.
    RecordOutcome recordRun(Program& program, Stage& screen, MessagePort& messages,
                            const ResultOptions& options, const LocalTime& now);
    // The same after the run engine has taken the steps before the files.
    RecordOutcome recordWritten(Program& program, Stage& screen, MessagePort& messages,
                                const ResultOptions& options, const LocalTime& now);
    // After the last frame of the result animation: delivers the message of
    // the run just recorded, if it queued one, with every older one waiting.
    void sendRun(Program& program, const ResultOptions& options);
    // The End key on a result read for review: training, control work and
    // monitoring results with a pupil's name, with the option on. False
    // when nothing is sent.
    bool resend(Program& program, const ResultOptions& options);

    // A pass over whatever waits in the outbox (at start-up: the runs a
    // journal that was away missed).
    void deliverWaiting(const Program& program, const ResultOptions& options);
    // At exit: stores in the outbox what only memory holds, if it can now;
    // the number of messages that are lost with the program.
    std::size_t keepUnsent() { return delivery_.keepUnkept(); }

    bool sending() const { return delivery_.busy(); }

private:
    OutboxDelivery delivery_;
    bool runQueued_ = false;
    Text unkept_;
};

// The run engine's recorder: the engine has settled, drawn and scored the
// run; this writes its files and, after the result display, sends it.
class EngineResultRecorder : public RunRecorder {
public:
    EngineResultRecorder(ResultRecorder& recorder, Stage& screen, MessagePort& messages,
                         const ResultOptions& options, std::function<LocalTime()> clock = currentLocalTime)
        : recorder_(recorder), screen_(screen), messages_(messages), options_(options), clock_(std::move(clock))
    {
    }
    void recordRun(Program& program) override;
    void resultShown(Program& program) override;
    const RecordOutcome& lastOutcome() const { return last_; }

private:
    ResultRecorder& recorder_;
    Stage& screen_;
    MessagePort& messages_;
    const ResultOptions& options_;
    std::function<LocalTime()> clock_;
    RecordOutcome last_;
};
