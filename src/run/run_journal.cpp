/*
 * Keeps a running test on disk as lines of text and turns such a file back into data for a replay.
 * While a run goes on, each event becomes a line with its checksum in pending_, and flush moves
 * that buffer to the file, waiting for the disk only where loss matters. Reading goes the other
 * way: parseRunJournal splits the bytes, unsealed checks each line, and headerLine reads up to
 * "begin", eventLine after it. The keptBytes it reports are what continueIn needs to go on in the
 * same file. Writer and reader share one field order, so a change to a line's form has to be made
 * in both.
 */
#include "run/run_journal.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/fnv_hash.h"
#include "session/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace {

// This first line carries no checksum and is compared whole, so one stray byte before its line end
// makes the journal Damaged.
constexpr std::string_view kMagic = "SOT-RUN 2";
// The first program's journals: no checksums, no digest of the test.
constexpr std::string_view kOldMagic = "SOT-RUN 1";
// " #" and eight hex digits close every line after the first.
constexpr std::size_t kSumLength = 10;

// The low 32 bits of the hash, padded with zeros to eight digits: 0x2a gives "0000002a". The fixed
// width is what lets unsealed cut the checksum off by length alone; buf holds the eight digits and
// the closing zero.
std::string sumOf(std::string_view content)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(fnv1a(content.data(), content.size()) & 0xffffffffu));
    return buf;
}

// A line as written: its content, its checksum, the line end.
std::string sealed(std::string_view content)
{
    std::string line(content);
    line += " #";
    line += sumOf(content);
    line += '\n';
    return line;
}

// A line that holds a whole sealed line and more: two lines run together
// by a changed line end, which no torn write leaves.
bool holdsASealedLine(std::string_view line)
{
    // Each " #" is tried as the start of a seal. In "begin #xxxxxxxx s 0 5 #yyyyyyyy" the first
    // stands at 5, and the line goes on past 5 + 10, so a matching sum of "begin" gives the joined
    // lines away. A seal that ends the line exactly doesn't count.
    for (std::size_t at = line.find(" #"); at != std::string_view::npos; at = line.find(" #", at + 1))
        if (at + kSumLength < line.size() && line.substr(at + 2, 8) == sumOf(line.substr(0, at))) return true;
    return false;
}

// The content of a sealed line (without its line end); nothing when its
// checksum does not match.
std::optional<std::string_view> unsealed(std::string_view line)
{
    // The length test comes first because the subtraction is unsigned and would wrap on a shorter
    // line. The view returned points into the caller's bytes.
    if (line.size() < kSumLength || line.substr(line.size() - kSumLength, 2) != " #") return std::nullopt;
    const std::string_view content = line.substr(0, line.size() - kSumLength);
    if (line.substr(line.size() - 8) != sumOf(content)) return std::nullopt;
    return content;
}

// Pupil-typed text may hold spaces or line ends, which would break the line's form; "Az" is
// written as 417a. Empty text becomes "-", since fields drops an empty last field and an act would
// then have five fields instead of six.
std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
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
        // Both characters must be used up: "4g" stops after the 4 and is refused.
        if (ec != std::errc{} || p != s.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Two spaces in a row give an empty field between them, while a space at the end gives none. The
// views are valid only as long as the line's bytes.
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

// The whole field must be the number: "12x", an empty field and a value too large for T are
// refused. After a refusal *v may still have changed, as "12x" leaves 12 in it.
template <typename T>
bool number(std::string_view s, T* v)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
    return !s.empty() && ec == std::errc{} && p == s.data() + s.size();
}

bool headerLine(const std::vector<std::string_view>& f, RunJournalHeader& h)
{
    if (f.size() != 2) return false;
    if (f[0] == "open") return number(f[1], &h.openSeed);
    // Unlike the seed, the digest is hexadecimal and exactly 16 digits long, as runStarted pads
    // it.
    if (f[0] == "digest") {
        const auto [p, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), h.testDigest, 16);
        return f[1].size() == 16 && ec == std::errc{} && p == f[1].data() + f[1].size();
    }
    const auto text = unhex(f[1]);
    if (!text) return false;
    if (f[0] == "test") h.testName = *text;
    else if (f[0] == "pupil") h.pupilName = *text;
    else if (f[0] == "class") h.pupilClass = *text;
    else return false;
    return true;
}

// Three forms are taken: "s ms seed", "t ms timer" and "a ms kind index value text". Numbers are
// checked against their enum's range before the cast, so no event carries a timer or act kind
// outside it.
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
        if (!number(f[2], &v) || v < 0 || v >= kTimerCount) return std::nullopt;
        e.kind = JournalEvent::Kind::Timer;
        e.timer = static_cast<TimerId>(v);
        return e;
    }
    if (f[0] == "a" && f.size() == 6) {
        e.kind = JournalEvent::Kind::Act;
        const auto text = unhex(f[5]);
        // CardClass is the upper bound here: an act kind placed after it in ActKind would be
        // written but refused on reading until this bound moves.
        if (!number(f[2], &v) || v < 0 || v > static_cast<int>(ActKind::CardClass) || !text ||
            !number(f[3], &e.act.index) || !number(f[4], &e.act.value))
            return std::nullopt;
        e.act.kind = static_cast<ActKind>(v);
        e.act.text = *text;
        return e;
    }
    return std::nullopt;
}

// Only ASCII letters, digits and hyphens go into the file name, at most 40 of them: "PC_12.lab"
// becomes "PC12lab". The buffer is zeroed and its last byte kept back, so the name ends even when
// it is cut.
std::string sanitisedHostName()
{
    char name[256] = {};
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

// Without even one line end there is no journal, so the result is empty; a full first line that is
// unknown gives Damaged instead. Reading stops at the first line that fails, and the events before
// it stay in the result.
std::optional<RunJournalData> parseRunJournal(const Text& bytes)
{
    RunJournalData data;
    const std::string_view all(bytes);
    const std::size_t first = all.find('\n');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view magic = all.substr(0, first);
    if (magic == kOldMagic) {
        data.fault = JournalFault::OldVersion;
        return data;
    }
    if (magic != kMagic) {
        data.fault = JournalFault::Damaged;
        return data;
    }
    bool begun = false;
    std::size_t at = first + 1;
    // Moves on only after a line was accepted, so it starts at 10 (nine characters and the line
    // end) and stops where the first refused line begins.
    data.keptBytes = at;
    while (at < all.size()) {
        const std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) {
            // Cut short by the end of the program while it wrote.
            data.tornTail = true;
            break;
        }
        const std::string_view line = all.substr(at, end - at);
        const auto content = unsealed(line);
        // Unfinished bytes after this line don't keep it from being the last one; only another
        // line end does.
        const bool last = end + 1 == all.size() || all.find('\n', end + 1) == std::string_view::npos;
        if (!content) {
            // A power cut may leave its last line garbled; any other line
            // that fails its checksum was changed after it was written.
            if (last && begun && !holdsASealedLine(line)) data.tornTail = true;
            else data.fault = JournalFault::Damaged;
            break;
        }
        const auto f = fields(*content);
        if (!begun) {
            if (*content == "begin") begun = true;
            else if (!headerLine(f, data.header)) {
                data.fault = JournalFault::Damaged;
                break;
            }
        } else if (const auto e = eventLine(f)) {
            data.events.push_back(*e);
        } else {
            // The checksum matched, so this is no torn write: a line of unknown form counts as
            // damage even at the very end.
            data.fault = JournalFault::Damaged;
            break;
        }
        at = end + 1;
        data.keptBytes = at;
    }
    // A run whose header never reached the disk left nothing to resume.
    if (!begun && data.fault == JournalFault::None) return std::nullopt;
    return data;
}

// Empty both when the file can't be read and when it holds no begun journal.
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

// A faulty journal counts whatever it holds, so that it can be refused with a reason. A sound one
// with only seeds and ticks holds no work of the pupil and doesn't count.
bool interruptedRun(const RunJournalData& data) { return data.fault != JournalFault::None || actCount(data) > 0; }

std::uint64_t testDigest(const std::filesystem::path& folder)
{
    std::uint64_t h = kFnvStart;
    for (const char* name : {"test.txt", "config.ini"}) {
        const auto path = files::findIgnoringCase(folder, name);
        const auto bytes = path ? files::read(*path, {fileLimits::kTestFile, false}) : std::nullopt;
        // A file that is missing and one that is empty are told apart.
        const std::string size = bytes ? std::to_string(bytes->size()) : "-";
        // The extra byte is the string's closing zero, which parts the size from the content. With
        // the sizes hashed too, bytes moved from one file to the other change the digest. A
        // missing file adds "-", an empty one "0".
        h = fnv1a(h, size.data(), size.size() + 1);
        if (bytes) h = fnv1a(h, bytes->data(), bytes->size());
    }
    return h;
}

// The fault is asked first, because a faulty journal may have an incomplete header. The digest
// comes last, as it reads the test's files. testFolder must not end in a slash: its filename()
// would be empty and match no test name.
Text journalRefusal(const RunJournalData& data, const std::filesystem::path& testFolder)
{
    switch (data.fault) {
    case JournalFault::OldVersion:
        return cpText("Перервану роботу записала попередня версія програми: продовжити її не можна.");
    case JournalFault::Damaged: return cpText("Запис перерваної роботи пошкоджено: продовжити її не можна.");
    case JournalFault::None: break;
    }
    if (data.header.testName != testFolder.filename().string())
        return cpText("Запис перерваної роботи належить іншому тесту: продовжити її з цим тестом не можна.");
    if (data.header.testDigest != testDigest(testFolder))
        return cpText("Тест змінено після того, як роботу було перервано: продовжити її не можна.");
    return {};
}

// The ending is added, not exchanged: "Run-lab.jrn" becomes "Run-lab.jrn.refused".
std::filesystem::path refusedJournalPath(const std::filesystem::path& journal)
{
    std::filesystem::path aside = journal;
    aside += ".refused";
    return aside;
}

void MemoryJournal::runStarted(const Program& p)
{
    data = RunJournalData{};
    // The values follow the field order of RunJournalHeader; the two names and the class could be
    // swapped there without a compile error.
    data.header = {p.openSeed, p.sets.testName, p.run.pupilName, p.run.pupilClass, testDigest(p.sets.testFolder)};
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

// An fd_ of -1 is the sign of no journal that the writing methods test, so closing twice does
// nothing.
void RunJournalFile::closeFile()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// When the folder is empty or the file can't be opened, fd_ stays -1 and the run goes on without a
// journal. Opening empties a journal already at this path, so one that is still wanted must be
// resumed or put aside before.
void RunJournalFile::runStarted(const Program& p)
{
    closeFile();
    pending_.clear();
    acts_ = 0;
    if (p.sets.testFolder.empty()) return;
    path_ = runJournalPath(p.sets.testFolder);
    // Never through a link: the journal is a file of the test folder itself.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    pending_ = std::string(kMagic) + "\n";
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(testDigest(p.sets.testFolder)));
    add("open " + std::to_string(p.openSeed));
    add("test " + hex(p.sets.testName));
    add("pupil " + hex(p.run.pupilName));
    add("class " + hex(p.run.pupilClass));
    add(std::string("digest ") + digest);
    add("begin");
    flush(true);
    // The flush covers the file's content; its new name in the folder has to reach the disk as
    // well.
    files::syncFolderOf(path_);
}

// keptBytes must come from parsing this same file. A missing file isn't created but gives false,
// and O_APPEND puts later lines at the new end after the cut.
bool RunJournalFile::continueIn(const std::filesystem::path& path, std::size_t keptBytes)
{
    closeFile();
    pending_.clear();
    path_ = path;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
    // Appended after a torn line, the next acts would join it and be lost
    // with it at the next reading; the cut is on the disk before they come.
    if (::ftruncate(fd_, static_cast<off_t>(keptBytes)) != 0 || ::fdatasync(fd_) != 0) {
        closeFile();
        return false;
    }
    return true;
}

// Only buffers the line; it reaches the file with the next flush. The content must hold no line
// end.
void RunJournalFile::add(const std::string& content) { pending_ += sealed(content); }

void RunJournalFile::seedDrawn(std::uint64_t seed, std::int64_t ms)
{
    if (fd_ < 0) return;
    add("s " + std::to_string(ms) + " " + std::to_string(seed));
}

void RunJournalFile::timerHandled(TimerId id, std::int64_t ms)
{
    if (fd_ < 0) return;
    add("t " + std::to_string(ms) + " " + std::to_string(static_cast<int>(id)));
    // The clock's seconds reach the disk's cache each second; only the acts
    // wait for the disk itself.
    if (id == TimerId::RunClock) flush(false);
}

void RunJournalFile::actHandled(const PupilAct& a, std::int64_t ms)
{
    if (fd_ < 0) return;
    add("a " + std::to_string(ms) + " " + std::to_string(static_cast<int>(a.kind)) + " " + std::to_string(a.index) +
        " " + std::to_string(a.value) + " " + hex(a.text));
    ++acts_;
    flush(true);
}

// Needs an open fd_. A write may take only part of the buffer, so it loops; what could not be
// written stays in pending_ and goes first next time.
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

// The file's absence is what tells the next start that nothing was interrupted, so pending lines
// are dropped, not written.
void RunJournalFile::runClosed()
{
    if (fd_ < 0) return;
    closeFile();
    pending_.clear();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    files::syncFolderOf(path_);
}

// Dropping the buffer and closing also keeps the destructor from writing the last ticks; unlike
// runClosed, the file isn't removed.
void RunJournalFile::abandon()
{
    closeFile();
    pending_.clear();
}
