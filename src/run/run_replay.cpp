/*
 * Rebuilds a run by opening its test with the kept seed and feeding the kept events to the engine
 * in order. resumeRun first checks that the journal fits the test, then detaches the engine's
 * journal, has replayRun do the rebuilding and attaches the file again for what follows. Kept
 * timer ticks are handed straight to the engine instead of waiting for a clock to produce them.
 */
#include "run/run_replay.h"
#include "content/test_sets.h"
#include "core/cp1251.h"

namespace {

// Far more ticks than any opening transition takes.
constexpr int kMaxOpeningSteps = 100000;

// Ticks the opening through by hand until its timer stops; false means the timer was still active
// after the last permitted tick.
bool settleOpening(RunEngine& engine, Timers& timers)
{
    for (int i = 0; i < kMaxOpeningSteps; ++i) {
        if (!timers.isActive(TimerId::Presentation)) return true;
        engine.timerFired(TimerId::Presentation);
    }
    return false;
}

} // namespace

ReplayResult replayRun(RunEngine& engine, Program& p, Timers& timers, ManualClock* clock,
                       const RunJournalData& journal, const ReplayObserver& beforeAct)
{
    ReplayResult result;
    // Both ways out put this flag back, so a replay leaves the setting as it found it.
    const bool reseed = p.reseedEachRun;
    p.reseedEachRun = false;
    p.nextOpenSeed = journal.header.openSeed;
    const OpenOutcome opened = engine.openTest(menuCaptionFor(journal.header.testName));
    if (!opened.opened() || !settleOpening(engine, timers)) {
        p.reseedEachRun = reseed;
        result.reason = "the test of the journal cannot be opened";
        return result;
    }
    // The card was filled before the journal began.
    p.run.pupilName = journal.header.pupilName;
    p.run.pupilClass = journal.header.pupilClass;
    p.settings.personification = false;
    for (const JournalEvent& e : journal.events) {
        if (clock) clock->replayTo(e.ms);
        switch (e.kind) {
        case JournalEvent::Kind::Seed: p.random.seed(e.seed); break;
        case JournalEvent::Kind::Timer:
            // The due time moves on before the engine handles the tick. A handler that restarts
            // the timer then sets it afresh from the kept moment, with no extra interval added on
            // top.
            if (clock) clock->replayFired(e.timer);
            engine.timerFired(e.timer);
            break;
        case JournalEvent::Kind::Act:
            if (beforeAct) beforeAct(e.act);
            engine.act(e.act);
            ++result.acts;
            break;
        }
    }
    p.reseedEachRun = reseed;
    result.ok = true;
    return result;
}

ReplayResult resumeRun(RunEngine& engine, RunJournalFile& file, const std::filesystem::path& path, Program& program,
                       Timers& timers, ManualClock* clock, const RunJournalData& journal,
                       const ReplayObserver& beforeAct)
{
    if (Text refusal = journalRefusal(journal, path.parent_path()); !refusal.empty()) {
        ReplayResult refused;
        // Converted first, because the next line moves the text away.
        refused.reason = cp1251::toUtf8(refusal);
        refused.refusal = std::move(refusal);
        return refused;
    }
    // The kept events must not be kept a second time while they are replayed.
    engine.setJournal(nullptr);
    const ReplayResult replayed = replayRun(engine, program, timers, clock, journal, beforeAct);
    if (!replayed.ok) {
        engine.setJournal(&file);
        return replayed;
    }
    file.continueIn(path, journal.keptBytes);
    engine.continueJournal(&file);
    return replayed;
}
