// Where the engine hands everything a run depends on while it goes on: the
// seeds it draws, every timer tick it handles and every act of the pupil,
// each after it was handled. Replaying them in order through the engine
// rebuilds the run exactly, so a run can outlive the program.
#pragma once
#include "session/pupil_act.h"
#include "session/timers.h"
#include <cstdint>

struct Program;

class RunJournalPort {
public:
    virtual ~RunJournalPort() = default;
    // The OK press that starts a run; the test was opened with openSeed.
    virtual void runStarted(const Program& program) = 0;
    virtual void seedDrawn(std::uint64_t seed, std::int64_t ms) = 0;
    virtual void timerHandled(TimerId id, std::int64_t ms) = 0;
    virtual void actHandled(const PupilAct& act, std::int64_t ms) = 0;
    // The run was recorded or aborted: nothing is left to resume.
    virtual void runClosed() = 0;
};
