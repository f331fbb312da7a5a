// The run journal: a small file beside the test, kept while a run goes on,
// holding the seeds, the handled timer ticks and the pupil's acts in the
// order the engine handled them. Every act is on disk (synced) before the
// next one can come, so a power cut, a kill or a frozen PC costs the pupil
// at most the act in hand. A run that was recorded or aborted leaves none.
// Each line carries its own checksum and the header the digest of the test
// the run was started on, so that a journal is only ever replayed onto the
// test it belongs to, as it was; a resumed run first cuts the torn line a
// power cut left and then appends, so a second cut keeps every act as well.
#pragma once
#include "core/text.h"
#include "session/pupil_act.h"
#include "session/run_journal_port.h"
#include "session/timers.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Other PCs of a class may share the test folder: each keeps its own journal.
std::string runJournalName();
std::filesystem::path runJournalPath(const std::filesystem::path& testFolder);

struct RunJournalHeader {
    std::uint64_t openSeed = 0;
    std::string testName; // UTF-8, hot-key marks removed
    Text pupilName;
    Text pupilClass;
    std::uint64_t testDigest = 0; // of the test's files when the run began
};

// What keeps a journal from being replayed as it is.
enum class JournalFault {
    None,
    Damaged,    // a line before the last one fails its checksum or its form
    OldVersion, // written by an earlier program, which kept no checksums
};

struct JournalEvent {
    enum class Kind { Seed, Timer, Act };
    Kind kind = Kind::Act;
    std::int64_t ms = 0;
    std::uint64_t seed = 0;
    TimerId timer = TimerId::Start;
    PupilAct act;
};

struct RunJournalData {
    RunJournalHeader header;
    std::vector<JournalEvent> events;
    // The last line was cut short (the program died while writing it) or
    // unreadable; everything before it was kept.
    bool tornTail = false;
    // Where the last whole line ends: a resumed run cuts the file there.
    std::size_t keptBytes = 0;
    JournalFault fault = JournalFault::None;
};

// Nothing when the bytes hold no journal at all (none was begun).
std::optional<RunJournalData> parseRunJournal(const Text& bytes);
std::optional<RunJournalData> readRunJournal(const std::filesystem::path& path);
int actCount(const RunJournalData& data);
// A journal that is there to be offered back, or to be refused with a reason.
bool interruptedRun(const RunJournalData& data);

// The test's own files as they are now (the task file and its settings):
// a run is only replayed onto the very test it was started on.
std::uint64_t testDigest(const std::filesystem::path& testFolder);
// Why the journal cannot be replayed onto the test in testFolder, as the
// message the pupil or the teacher reads (cp1251); empty when it can.
Text journalRefusal(const RunJournalData& data, const std::filesystem::path& testFolder);
// Where a refused journal is put aside: out of the way of the next run,
// kept for the teacher to look at.
std::filesystem::path refusedJournalPath(const std::filesystem::path& journal);

// A journal kept in memory (tests and benchmarks).
class MemoryJournal : public RunJournalPort {
public:
    void runStarted(const Program& program) override;
    void seedDrawn(std::uint64_t seed, std::int64_t ms) override;
    void timerHandled(TimerId id, std::int64_t ms) override;
    void actHandled(const PupilAct& act, std::int64_t ms) override;
    void runClosed() override { closed = true; }

    RunJournalData data;
    bool closed = false;
};

// The journal of the real program and the kit, one file per run.
class RunJournalFile : public RunJournalPort {
public:
    RunJournalFile() = default;
    ~RunJournalFile() override;
    RunJournalFile(const RunJournalFile&) = delete;
    RunJournalFile& operator=(const RunJournalFile&) = delete;

    void runStarted(const Program& program) override;
    void seedDrawn(std::uint64_t seed, std::int64_t ms) override;
    void timerHandled(TimerId id, std::int64_t ms) override;
    void actHandled(const PupilAct& act, std::int64_t ms) override;
    void runClosed() override;

    // A resumed run goes on in the journal it was rebuilt from, cut back to
    // the keptBytes that were read (the torn line of a power cut goes).
    bool continueIn(const std::filesystem::path& path, std::size_t keptBytes);
    // The kit's stand-in for a crash: from now on nothing more is written,
    // and the file stays as it is.
    void abandon();
    bool open() const { return fd_ >= 0; }
    int actsWritten() const { return acts_; }

private:
    void add(const std::string& line);
    void flush(bool sync);
    void closeFile();

    int fd_ = -1;
    std::filesystem::path path_;
    std::string pending_;
    int acts_ = 0;
};
