// Where a finished run goes when the pupil clicks the spinning mode icon:
// the result files and the journal program. The engine has scored the run
// (Program::score) before it calls recordRun.
#pragma once

struct Program;

class RunRecorder {
public:
    virtual ~RunRecorder() = default;
    // Writes the interactive result file and the general results; the test
    // folder is still set.
    virtual void recordRun(Program& program) = 0;
    // After the result display: hands the result to the journal program.
    virtual void resultShown(Program& program) = 0;
};
