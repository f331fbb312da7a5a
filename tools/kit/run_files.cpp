#include "kit/run_files.h"
#include "core/cp1251.h"
#include "results/result_recorder.h"
#include "run/program.h"

namespace kit {
namespace {

class PrintedMessages : public MessagePort {
public:
    explicit PrintedMessages(std::FILE* err) : err_(err) {}
    void showMessage(const Text& message) override { std::fprintf(err_, "%s\n", cp1251::toUtf8(message).c_str()); }

private:
    std::FILE* err_;
};

} // namespace

bool writeRunFiles(Program& program, std::FILE* out, std::FILE* err, const LocalTime& now)
{
    ResultOptions options = readResultOptions(program.programFolder);
    options.sendToServer = false;
    SilentResultScreen screen;
    PrintedMessages messages(err);
    const RecordOutcome outcome = recordFinishedRun(program, screen, messages, options, now);
    if (outcome.resultFileWritten) std::fprintf(out, "file: %s.rez\n", outcome.resultName.c_str());
    return outcome.resultFileWritten;
}

} // namespace kit
