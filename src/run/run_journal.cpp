/*
 * Turns a run's events into lines of text and reads such text back into events. The file writer
 * begins with runStarted, which empties the file and puts down the magic line, the header and
 * "begin"; later events join a buffer that flush moves to the open descriptor. Reading goes the
 * other way: each line is cut by fields, then taken by headerLine before "begin" and by eventLine
 * after it. Names and act texts travel as hex, so a space or line break inside them cannot upset
 * the format.
 */
#include "run/run_journal.h"
#include "core/files.h"
#include "session/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

namespace {

constexpr const char* kMagic = "SOT-RUN 1";

// Two digits a byte, high half first: "Az" becomes "417a". Empty text becomes "-", because fields
// drops an empty last field and the line would then come out one field short.
std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, since a UTF-8 byte above 127 held in a signed char would give a negative index
    // into digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out.empty() ? "-" : out;
}

std::optional<std::string> unhex(std::string_view s)
{
    if (s == "-") return std::string();
    if (s.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int v = 0;
        const auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        // Both digits must be used up: for "4g" the conversion succeeds after the 4, and only the
        // end pointer shows the bad digit.
        if (ec != std::errc{} || p != s.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Splits at every single space, so two in a row give an empty field, while a space at the end adds
// none. The views point into the bytes behind line and must not outlive them.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        out.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

// The whole field has to be the number: "12x" is refused although 12 was read, and *v may already
// be changed by then.
template <typename T>
bool number(std::string_view s, T* v)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
    return !s.empty() && ec == std::errc{} && p == s.data() + s.size();
}

// Header lines may come in any order; a missing one leaves its default and a repeated one
// overwrites the earlier value. "open" is taken first because its value is decimal, not hex.
bool headerLine(const std::vector<std::string_view>& f, RunJournalHeader& h)
{
    if (f.size() != 2) return false;
    if (f[0] == "open") return number(f[1], &h.openSeed);
    const auto text = unhex(f[1]);
    if (!text) return false;
    if (f[0] == "test") h.testName = *text;
    else if (f[0] == "pupil") h.pupilName = *text;
    else if (f[0] == "class") h.pupilClass = *text;
    else return false;
    return true;
}

// Accepts "s ms seed", "t ms timer" and "a ms kind index value hex", each with exactly that many
// fields.
std::optional<JournalEvent> eventLine(const std::vector<std::string_view>& f)
{
    JournalEvent e;
    if (f.size() < 3 || !number(f[1], &e.ms) || e.ms < 0) return std::nullopt;
    if (f[0] == "s" && f.size() == 3) {
        e.kind = JournalEvent::Kind::Seed;
        if (!number(f[2], &e.seed)) return std::nullopt;
        return e;
    }
    int v = 0;
    if (f[0] == "t" && f.size() == 3) {
        // Checked before the cast, so that no number outside the timers becomes a TimerId.
        if (!number(f[2], &v) || v < 0 || v >= kTimerCount) return std::nullopt;
        e.kind = JournalEvent::Kind::Timer;
        e.timer = static_cast<TimerId>(v);
        return e;
    }
    if (f[0] == "a" && f.size() == 6) {
        e.kind = JournalEvent::Kind::Act;
        const auto text = unhex(f[5]);
        // CardClass serves as the highest kind accepted; a kind numbered after it would be refused
        // here until this bound moves.
        if (!number(f[2], &v) || v < 0 || v > static_cast<int>(ActKind::CardClass) || !text ||
            !number(f[3], &e.act.index) || !number(f[4], &e.act.value))
            return std::nullopt;
        e.act.kind = static_cast<ActKind>(v);
        e.act.text = *text;
        return e;
    }
    return std::nullopt;
}

// Keeps ASCII letters, digits and hyphens, at most 40 of them, so the result fits in a file name:
// "lab_7.room" gives "lab7room".
std::string sanitisedHostName()
{
    char name[256] = {};
    // One byte less than the buffer, so the last zero stays and ends the name even if it was cut.
    if (::gethostname(name, sizeof name - 1) != 0) return "pc";
    std::string out;
    for (const char* c = name; *c && out.size() < 40; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-')
            out.push_back(*c);
    return out.empty() ? "pc" : out;
}

} // namespace

std::string runJournalName() { return "Run-" + sanitisedHostName() + ".jrn"; }

std::filesystem::path runJournalPath(const std::filesystem::path& testFolder)
{
    return testFolder / runJournalName();
}

std::optional<RunJournalData> parseRunJournal(const Text& bytes)
{
    RunJournalData data;
    std::string_view rest(bytes);
    bool magic = false, begun = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A line without its line break is dropped even if it would parse: "t 1500 1" may be the
        // start of "t 1500 12".
        if (end == std::string_view::npos) {
            data.tornTail = true;
            break;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!magic) {
            if (line != kMagic) return std::nullopt;
            magic = true;
            continue;
        }
        const auto f = fields(line);
        if (!begun) {
            if (line == "begin") begun = true;
            else if (!headerLine(f, data.header)) return std::nullopt;
            continue;
        }
        const auto e = eventLine(f);
        // Reading stops here rather than skipping the line, since the later events were handled in
        // a state that this one helped to make.
        if (!e) {
            data.tornTail = true;
            break;
        }
        data.events.push_back(*e);
    }
    // A header cut short before "begin" counts as no journal.
    if (!begun) return std::nullopt;
    return data;
}

std::optional<RunJournalData> readRunJournal(const std::filesystem::path& path)
{
    // Far above a whole lesson of acts and ticks; a link is no journal of this folder.
    const auto bytes = files::read(path, {fileLimits::kAnyFile, false});
    if (!bytes) return std::nullopt;
    return parseRunJournal(*bytes);
}

int actCount(const RunJournalData& data)
{
    int n = 0;
    for (const JournalEvent& e : data.events)
        if (e.kind == JournalEvent::Kind::Act) ++n;
    return n;
}

void MemoryJournal::runStarted(const Program& p)
{
    data = RunJournalData{};
    data.header = {p.openSeed, p.sets.testName, p.run.pupilName, p.run.pupilClass};
    closed = false;
}

void MemoryJournal::seedDrawn(std::uint64_t seed, std::int64_t ms)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Seed;
    e.ms = ms;
    e.seed = seed;
    data.events.push_back(e);
}

void MemoryJournal::timerHandled(TimerId id, std::int64_t ms)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Timer;
    e.ms = ms;
    e.timer = id;
    data.events.push_back(e);
}

void MemoryJournal::actHandled(const PupilAct& act, std::int64_t ms)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Act;
    e.ms = ms;
    e.act = act;
    data.events.push_back(e);
}

RunJournalFile::~RunJournalFile()
{
    // The ticks since the last act still reach the disk's cache.
    if (fd_ >= 0) flush(false);
    closeFile();
}

// Leaves pending_ alone: the caller flushes or clears it. Calling it twice does no harm, as fd_ is
// then -1.
void RunJournalFile::closeFile()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RunJournalFile::runStarted(const Program& p)
{
    closeFile();
    pending_.clear();
    acts_ = 0;
    // Without a folder fd_ stays -1, and the event methods then ignore whatever the run sends.
    if (p.sets.testFolder.empty()) return;
    path_ = runJournalPath(p.sets.testFolder);
    // Never through a link: the journal is a file of the test folder itself.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    pending_ = std::string(kMagic) + "\n";
    pending_ += "open " + std::to_string(p.openSeed) + "\n";
    pending_ += "test " + hex(p.sets.testName) + "\n";
    pending_ += "pupil " + hex(p.run.pupilName) + "\n";
    pending_ += "class " + hex(p.run.pupilClass) + "\n";
    pending_ += "begin\n";
    flush(true);
    files::syncFolderOf(path_);
}

// Opens for appending and without creating, so a missing file makes it fail instead of starting a
// journal with no header.
bool RunJournalFile::continueIn(const std::filesystem::path& path)
{
    closeFile();
    pending_.clear();
    path_ = path;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0;
}

// Only buffered; it reaches the file with the next act or run clock tick, or on destruction.
void RunJournalFile::seedDrawn(std::uint64_t seed, std::int64_t ms)
{
    if (fd_ < 0) return;
    pending_ += "s " + std::to_string(ms) + " " + std::to_string(seed) + "\n";
}

void RunJournalFile::timerHandled(TimerId id, std::int64_t ms)
{
    if (fd_ < 0) return;
    pending_ += "t " + std::to_string(ms) + " " + std::to_string(static_cast<int>(id)) + "\n";
    // The clock's seconds reach the disk's cache each second; only the acts
    // wait for the disk itself.
    if (id == TimerId::RunClock) flush(false);
}

void RunJournalFile::actHandled(const PupilAct& a, std::int64_t ms)
{
    if (fd_ < 0) return;
    pending_ += "a " + std::to_string(ms) + " " + std::to_string(static_cast<int>(a.kind)) + " " +
                std::to_string(a.index) + " " + std::to_string(a.value) + " " + hex(a.text) + "\n";
    ++acts_;
    // Writes the seeds and ticks still waiting ahead of this act too, so the file keeps the order
    // of handling.
    flush(true);
}

// One write may take only part of the buffer. What was not taken stays at the front for the next
// flush: if 40 of 60 bytes go out before an error, the last 20 remain and nothing is written
// twice.
void RunJournalFile::flush(bool sync)
{
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    pending_.erase(0, done);
    if (sync) ::fdatasync(fd_);
}

void RunJournalFile::runClosed()
{
    if (fd_ < 0) return;
    closeFile();
    pending_.clear();
    std::error_code ec;
    // The error code form does not throw when the file cannot be removed.
    std::filesystem::remove(path_, ec);
    files::syncFolderOf(path_);
}

// With fd_ at -1 a later runClosed returns early, so the file is not removed.
void RunJournalFile::abandon()
{
    closeFile();
    pending_.clear();
}
