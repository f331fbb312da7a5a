/*
 * Turns a scored run into its stored results: a result file under a free name, the monitoring
 * group, the general results group and a queued journal message. writeRecording keeps a fixed
 * order, because later steps need the tasks arranged by number and a failed group append stops
 * what follows it. Sending is separate: recordWritten remembers in runQueued_ and unkept_ what the
 * run queued, and sendRun hands that over after the result display. resend and deliverWaiting use
 * the same outbox folder without recording anything.
 */
#include "results/result_recorder.h"
#include "content/appearance_settings.h"
#include "content/result_name.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/general_results_file.h"
#include "results/interactive_result.h"
#include "results/journal_message.h"
#include "results/monitor_file.h"
#include "results/result_values.h"
#include "session/program.h"
#include "session/recording_steps.h"

#include <algorithm>

namespace {

// Other PCs of a class may take the drawn name between the check and the
// write; each time a new one is drawn.
constexpr int kNameRaces = 20;

bool sendsToJournal(TWorkMode mode) { return mode == TWorkMode::ControlWork || mode == TWorkMode::Monitoring; }

// Keeps the letter and draws new digits, each shown before it is tried;
// false when the letter has no free name left.
bool makeNameFree(Program& p, Stage& screen)
{
    // A reference into the run: the name found stays there for the file, the stamp and the next
    // race, and a failed search leaves it empty.
    std::string& name = p.run.resultName;
    if (name.empty()) name = drawResultName(resultLetter(p.settings.mode, p.runLetter, p.random), p.random);
    name = freeNameKeepingLetter(p.sets.testFolder, name, p.random,
                                 [&screen](const std::string& candidate) { screen.diagram.stampCandidateName(candidate); });
    return !name.empty();
}

// Writes the interactive result file under a free name that no other writer
// takes at the same moment.
bool writeUnderFreeName(Program& p, Stage& screen)
{
    for (int race = 0; race < kNameRaces; ++race) {
        if (!makeNameFree(p, screen)) return false;
        switch (writeResultFile(p)) {
        case files::NewFile::Written: return true;
        case files::NewFile::Failed: return false;
        // Leaves the switch, not the loop, so the next race starts.
        case files::NewFile::Taken: break;
        }
    }
    return false;
}

void failed(MessagePort& messages, const char* what) { messages.showMessage(cpText(what)); }

// The pupil's name and class as the journal keeps them.
void tidyPupil(TRunState& run)
{
    if (run.pupilClass.empty()) run.pupilClass = " -";
    // Cuts one blank, so "Name " becomes "Name", while a name of a single blank becomes empty;
    // that is why writeRecording tests the name again afterwards.
    if (!run.pupilName.empty() && run.pupilName.back() == ' ') run.pupilName.pop_back();
}

// Only a message the journal can take is queued: once sent it cannot be
// taken back, and a journal that refuses it would lose the run unseen.
void queueMessage(Program& p, RecordOutcome& out, MessagePort& messages)
{
    const Text message = buildJournalMessage(p, SendKind::EndOfRun);
    if (!checkJournalMessage(message).wellFormed) {
        failed(messages, "Результат не можна надіслати до журналу");
        return;
    }
    // Set even when the outbox refuses the message: the copy in unkeptMessage then stands in for
    // the stored one, and sendRun must still deliver it.
    out.messageQueued = true;
    if (!Outbox(outboxFolder(p.programFolder)).put(message)) out.unkeptMessage = message;
}

} // namespace

void arrangeByTaskNumber(Program& p)
{
    // Sorts a copy and repeats its swaps on the tasks and outcomes; p.order keeps the run's order.
    // With order 3, 1, 2 the first swap gives 1, 3, 2 and the second 1, 2, 3, so the data from
    // position 1 ends in slot 3. A second call would start from the same p.order and mix the
    // sorted tasks up again, so call it once per run.
    TaskOrder map = p.order;
    const int n = p.taskCount();
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (map[static_cast<std::size_t>(j)] < map[static_cast<std::size_t>(i)]) {
                std::swap(map[static_cast<std::size_t>(i)], map[static_cast<std::size_t>(j)]);
                std::swap(p.task(i), p.task(j));
                std::swap(p.outcome(i), p.outcome(j));
            }
}

std::filesystem::path outboxFolder(const std::filesystem::path& programFolder)
{
    return programFolder / "REZULT" / "outbox";
}

JournalEndpoint journalEndpoint(const Program& p, const ResultOptions& options)
{
    return {options.journalHost(), p.installation.journalPort};
}

RecordOutcome writeRecording(Program& p, Stage& screen, MessagePort& messages, const ResultOptions& options,
                             const LocalTime& now)
{
    TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    RecordOutcome out;
    if (mode == TWorkMode::Credit) screen.diagram.stampResultName(run.resultName, run.sorted);
    const bool nameFree = makeNameFree(p, screen);
    if (mode == TWorkMode::Credit) screen.diagram.showBest(creditText(run.bestCorrect, totalItems(p), p.settings.showPercent));
    out.score = p.score;
    run.reviewing = true;
    screen.diagram.showFinalState();
    // The file writer receives just the program, so the values saved with the run have to stand in
    // it before the write.
    run.savedDate = savedDateText(now);
    run.savedTime = savedTimeText(now);
    run.resultMode = mode;
    run.savedCompleted = run.completedCount;

    // A failed search has emptied the name; going on would draw a new letter in makeNameFree, so
    // the write is skipped.
    out.resultFileWritten = nameFree && writeUnderFreeName(p, screen);
    out.resultName = run.resultName;
    if (!out.resultFileWritten) failed(messages, "Помилка запису результату");
    // The name the run is kept under stands on its diagram.
    else screen.diagram.stampResultName(run.resultName, run.sorted);
    // After the result file, before the groups and the message: taskPercents counts on the test
    // file's order.
    arrangeByTaskNumber(p);

    // A failed result file does not clear this; a failed monitoring or general append does, and
    // then the steps after it are skipped.
    bool goOn = true;
    if (keepsTaskBlocks(static_cast<int>(mode))) {
        const files::AppendOutcome monitoring = appendMonitoringGroup(p);
        out.monitoringWritten = monitoring.ok;
        out.tornBytesCut += monitoring.tornBytesCut;
        if (!out.monitoringWritten) {
            failed(messages, "Помилка запису файлу Monitor.dm");
            goOn = false;
        }
    }
    if (goOn && !run.pupilName.empty()) {
        tidyPupil(run);
        if (sendsToJournal(mode) && !run.pupilName.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(p.programFolder / "REZULT", ec);
            const auto path = generalResultsPath(p.programFolder, options);
            // A name no file can have is said at every run, never passed over in silence.
            if (path.empty() && !usableResultsFileName(options.generalFileName))
                messages.showMessage(unusableResultsFileNameMessage(options.generalFileName));
            // An empty path skips the file but leaves goOn set, so the journal message can still
            // be queued.
            if (!path.empty()) {
                // The percentage is whole: 3 errors in 8 items give 300 div 8 = 37.
                const files::AppendOutcome general =
                    appendGeneralResults(p, path, errorPercent(run.itemsCounted, run.errorTotal));
                out.generalWritten = general.ok;
                out.tornBytesCut += general.tornBytesCut;
                if (!out.generalWritten) {
                    messages.showMessage(cpText("Помилка запису файлу ") + options.generalFileName + ".Db");
                    goOn = false;
                }
            }
        }
    }
    if (goOn && sendsToJournal(mode) && !run.pupilName.empty() && options.sendToServer) queueMessage(p, out, messages);

    // Closes the test. It comes last because the name search reads this folder.
    p.sets.testFolder.clear();
    return out;
}

RecordOutcome recordFinishedRun(Program& p, Stage& screen, MessagePort& messages,
                                const ResultOptions& options, const LocalTime& now)
{
    prepareRecording(p, screen);
    return writeRecording(p, screen, messages, options, now);
}

RecordOutcome ResultRecorder::recordRun(Program& p, Stage& screen, MessagePort& messages,
                                        const ResultOptions& options, const LocalTime& now)
{
    prepareRecording(p, screen);
    return recordWritten(p, screen, messages, options, now);
}

// Skips prepareRecording, which the caller must have done, and keeps what sendRun needs until the
// result display ends.
RecordOutcome ResultRecorder::recordWritten(Program& p, Stage& screen, MessagePort& messages,
                                            const ResultOptions& options, const LocalTime& now)
{
    RecordOutcome out = writeRecording(p, screen, messages, options, now);
    runQueued_ = out.messageQueued;
    unkept_ = out.unkeptMessage;
    return out;
}

void EngineResultRecorder::recordRun(Program& program)
{
    last_ = recorder_.recordWritten(program, screen_, messages_, options_, clock_());
}

void EngineResultRecorder::resultShown(Program& program) { recorder_.sendRun(program, options_); }

void ResultRecorder::sendRun(Program& p, const ResultOptions& options)
{
    if (!runQueued_) return;
    // Cleared before the hand-over, so a second call for the same run sends nothing.
    runQueued_ = false;
    const Text unkept = std::move(unkept_);
    unkept_.clear();
    delivery_.deliver(Outbox(outboxFolder(p.programFolder)), journalEndpoint(p, options),
                      unkept.empty() ? nullptr : &unkept);
}

bool ResultRecorder::resend(Program& p, const ResultOptions& options)
{
    const TWorkMode mode = p.run.resultMode;
    const bool kept = mode == TWorkMode::Training || sendsToJournal(mode);
    if (!kept || p.run.pupilName.empty() || !options.sendToServer) return false;
    const Text message = buildJournalMessage(p, SendKind::Resend);
    if (!checkJournalMessage(message).wellFormed) return false;
    const Outbox outbox(outboxFolder(p.programFolder));
    const bool stored = outbox.put(message);
    delivery_.deliver(outbox, journalEndpoint(p, options), stored ? nullptr : &message);
    // True means handed to the delivery, not that the journal has it.
    return true;
}

void ResultRecorder::deliverWaiting(const Program& p, const ResultOptions& options)
{
    delivery_.deliver(Outbox(outboxFolder(p.programFolder)), journalEndpoint(p, options));
}
