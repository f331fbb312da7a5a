/*
 * Records a finished run through the program's own recorder on a screen of null ports, with
 * sending switched off before the options are used, and returns whether the result file was
 * written.
 */
#include "kit/run_files.h"
#include "core/cp1251.h"
#include "kit/printed_messages.h"
#include "results/result_recorder.h"
#include "session/null_stage.h"
#include "session/program.h"

namespace kit {

bool writeRunFiles(Program& program, std::FILE* out, std::FILE* err, const LocalTime& now)
{
    ResultOptions options = readResultOptions(program.programFolder);
    options.sendToServer = false;
    NullPorts nulls;
    Stage screen = nulls.stage();
    PrintedMessages messages(err);
    const RecordOutcome outcome = recordFinishedRun(program, screen, messages, options, now);
    if (outcome.resultFileWritten) std::fprintf(out, "file: %s.rez\n", outcome.resultName.c_str());
    return outcome.resultFileWritten;
}

} // namespace kit
