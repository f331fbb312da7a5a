// Rebuilding an interrupted run from its journal: the test opened again with
// the seed it was opened with, the pupil of the card, then every kept event
// handed to the real engine in its order. The engine is deterministic, so
// the run stands exactly as it stood after the last kept act.
#pragma once
#include "run/run_engine.h"
#include "run/run_journal.h"
#include "session/manual_clock.h"

#include <functional>
#include <string>

struct ReplayResult {
    bool ok = false;
    std::string reason; // why the run could not be rebuilt
    Text refusal;       // cp1251, for the pupil: the journal is not this test's as it is now
    int acts = 0;       // acts handed to the engine
};

// Called before each kept act is handed to the engine.
using ReplayObserver = std::function<void(const PupilAct&)>;

// clock: given when the run was kept on a manual clock (the kit), so that
// every timer afterwards stands where it stood; the program's own timers
// simply go on from now. The engine must have no journal attached.
ReplayResult replayRun(RunEngine& engine, Program& program, Timers& timers, ManualClock* clock,
                       const RunJournalData& journal, const ReplayObserver& beforeAct = {});

// The interrupted run kept at path, rebuilt, then going on writing to the
// same journal through file; a run that cannot be rebuilt leaves the engine
// with file as its journal for the runs to come. A journal that does not
// belong to the test beside it, as that test is now, is refused before
// anything is replayed.
ReplayResult resumeRun(RunEngine& engine, RunJournalFile& file, const std::filesystem::path& path, Program& program,
                       Timers& timers, ManualClock* clock, const RunJournalData& journal,
                       const ReplayObserver& beforeAct = {});
