/*
 * Keeps each well-formed message as a numbered file under messages/ and as a row of journal.csv,
 * and sets malformed ones aside in a bounded folder of their own. The folder is the lasting state:
 * the constructor rebuilds the counter, the digest index and the quarantine queue from it, masks
 * passwords still in the clear, then adds rows that a crash left out. After that, keep() masks,
 * checks, looks for a duplicate, writes the file and then the row. The file has to come before the
 * row, because the catch-up counts rows against files.
 */
#include "journal_store.h"
#include "decoded_run.h"
#include "content/test_task.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/journal_message.h"
#include "results/table_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace {

// Rows have this many task columns whatever the message holds, so columns line up between tests of
// different length.
constexpr std::size_t kCsvTasks = kMaxTasks;
constexpr const char* kCsv = "journal.csv";

const char* const kHeads[] = {"received", "result", "subject", "seconds", "time", "mode", "sorted", "kind",
                              "pupil", "class", "date", "test", "success %", "score", "tasks"};

// A plain result name ("a123") may name the file; anything else may not.
bool plainResultName(const Text& name)
{
    // Letting through just one letter and three digits keeps separators and dots sent by a peer
    // out of the path. The cast matters: isalpha is undefined for a negative char.
    return name.size() == 4 && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string csvHeader()
{
    std::vector<std::string> heads(std::begin(kHeads), std::end(kHeads));
    for (std::size_t t = 1; t <= kCsvTasks; ++t) heads.push_back("task " + std::to_string(t) + " %");
    for (std::size_t t = 1; t <= kCsvTasks; ++t) heads.push_back("task " + std::to_string(t) + " answer");
    // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding.
    return "\xEF\xBB\xBF" + csvRow(heads);
}

// The first 14 lines follow the arrival time in the order of kHeads. Percentages start at line
// index 14 and answers right after the last percentage: with 2 tasks, percentages are 14 and 15,
// answers 16 and 17. Columns past the task count stay empty.
std::string csvOf(const ReceivedMessage& m, const std::string& receivedAt)
{
    std::vector<std::string> fields = {receivedAt};
    for (std::size_t i = 0; i < 14; ++i) fields.push_back(cp1251::toUtf8(m.lines[i]));
    const std::size_t n = static_cast<std::size_t>(m.taskCount);
    for (std::size_t t = 0; t < kCsvTasks; ++t) fields.push_back(t < n ? m.lines[14 + t] : "");
    for (std::size_t t = 0; t < kCsvTasks; ++t) fields.push_back(t < n ? cp1251::toUtf8(m.lines[14 + n + t]) : "");
    return csvRow(fields);
}

long long numberOf(const std::string& name)
{
    long long n = 0;
    // Parsing stops at the first character that is no digit, so "000012-a123.txt" gives 12. A name
    // without a leading number, or one too large, gives 0, which numbered() leaves out.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    return (ec == std::errc{} && end != name.data()) ? n : 0;
}

// The files of a store folder in the order of their numbers.
std::vector<std::filesystem::path> numbered(const std::filesystem::path& folder)
{
    std::vector<std::pair<long long, std::string>> found;
    for (const std::string& name : files::regularFiles(folder))
        if (const long long n = numberOf(name); n > 0) found.emplace_back(n, name);
    // Sorting by value rather than by name keeps 1000000 after 999999 once the six-digit padding
    // is outgrown.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> paths;
    for (const auto& f : found) paths.push_back(folder / f.second);
    return paths;
}

// Serves only to find candidates quickly; keptBefore() compares the bytes themselves, so two
// messages sharing a digest are still told apart.
std::uint64_t digestOf(const Text& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// When a file was written, as the receiver stamps its rows.
std::string stampOf(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

// Rows of journal.csv end with CR LF; a row a killed writer left half is cut.
std::uint64_t wholeRows(std::uint64_t size, const files::PieceReader& read)
{
    constexpr std::size_t kPiece = 4096;
    // Searches backwards piece by piece and returns the length up to and including the last line
    // feed, or 0 when there is none. For 5000 bytes with the last line feed at 4990, the piece
    // starts at 904, the find gives 4086, and the result is 4991.
    for (std::uint64_t end = size; end > 0;) {
        const std::uint64_t from = end > kPiece ? end - kPiece : 0;
        const Text piece = read(from, static_cast<std::size_t>(end - from));
        const auto at = piece.rfind('\n');
        if (at != Text::npos) return from + at + 1;
        end = from;
    }
    return 0;
}

StoreOutcome outcome(StoreOutcome::Kind kind, std::string report) { return {kind, std::move(report)}; }

// A kept file whose monitoring password an earlier receiver wrote in the clear, masked in place.
Text maskedInPlace(const std::filesystem::path& file, Text bytes)
{
    Text masked = withPasswordMasked(bytes);
    // An unchanged file is not rewritten, so it keeps the write time that stampOf() reads.
    if (masked != bytes) files::writeAtomic(file, masked);
    return masked;
}

// Where the CSV field that begins at `at` ends: at its comma or the line's end.
std::size_t fieldEnd(const std::string& row, std::size_t at)
{
    if (at < row.size() && row[at] == '"') {
        for (++at; at < row.size(); ++at) {
            if (row[at] != '"') continue;
            // A doubled quote is an escaped one and is stepped over: in "a""b", the field ends
            // after the last quote, at index 6. A quote that is never closed runs to the end of
            // the row.
            if (at + 1 < row.size() && row[at + 1] == '"') ++at;
            else return at + 1;
        }
        return row.size();
    }
    return std::min(row.find_first_of(",\r\n", at), row.size());
}

// A row of journal.csv with the password of its subject (the third field) masked.
std::string withSubjectMasked(const std::string& row)
{
    std::size_t at = 0;
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = fieldEnd(row, at);
        if (end >= row.size() || row[end] != ',') return row;
        at = end + 1;
    }
    std::size_t end = fieldEnd(row, at);
    // Leaves the closing quote out, so that the digit test sees just the text of the field.
    if (end > at && row[at] == '"') --end;
    const std::size_t dash = row.rfind('-', end);
    // The arrival time earlier in the row has dashes too, so a dash before the field does not
    // count. "S00-54321" becomes "S00-*****"; a subject already masked fails the digit test and
    // comes back unchanged.
    if (dash == std::string::npos || dash < at || dash + 1 >= end ||
        !std::all_of(row.begin() + static_cast<long>(dash + 1), row.begin() + static_cast<long>(end),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return row;
    std::string masked = row;
    std::fill(masked.begin() + static_cast<long>(dash + 1), masked.begin() + static_cast<long>(end), '*');
    return masked;
}

} // namespace

JournalStore::JournalStore(std::filesystem::path folder, StoreLimits limits)
    : folder_(std::move(folder)), limits_(limits)
{
    const auto messages = numbered(folder_ / "messages");
    for (const auto& file : messages) {
        // Both folders draw on one counter, so the highest number in either is where numbering
        // resumes.
        last_ = std::max(last_, numberOf(file.filename().string()));
        if (const auto bytes = files::read(file, {kMaxJournalMessage, false}))
            kept_[digestOf(maskedInPlace(file, *bytes))].push_back(file);
    }
    for (const auto& file : numbered(folder_ / "malformed")) {
        last_ = std::max(last_, numberOf(file.filename().string()));
        if (const auto bytes = files::read(file, {kMaxJournalMessage, false})) maskedInPlace(file, *bytes);
        quarantine_.push_back(file);
    }
    maskCsv();
    while (quarantine_.size() > limits_.quarantineFiles) {
        std::error_code ec;
        std::filesystem::remove(quarantine_.front(), ec);
        quarantine_.pop_front();
    }
    // Runs after the masking above, because the missing rows are made from the files as they now
    // stand on disk.
    catchUpRows(messages);
}

void JournalStore::maskCsv()
{
    const auto path = folder_ / kCsv;
    const Text csv = files::read(path, {fileLimits::kRecordFile, false}).value_or("");
    std::string masked;
    masked.reserve(csv.size());
    for (std::size_t at = 0; at < csv.size();) {
        // Without a final line feed, find gives npos and the minimum turns it into the end of the
        // text; the loop condition ensures size() - 1 cannot wrap.
        const std::size_t end = std::min(csv.find('\n', at), csv.size() - 1) + 1;
        masked += withSubjectMasked(csv.substr(at, end - at));
        at = end;
    }
    if (masked != csv) files::writeAtomic(path, masked);
}

void JournalStore::catchUpRows(const std::vector<std::filesystem::path>& messages)
{
    const Text csv = files::read(folder_ / kCsv, {fileLimits::kRecordFile, false}).value_or("");
    const auto lines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n'));
    // One line feed belongs to the header. With 4 line feeds and 5 messages there are 3 rows, so
    // the messages at indexes 3 and 4 get theirs now. Without a csv, rows are made from the first
    // message on.
    const std::size_t rows = lines > 0 ? lines - 1 : 0;
    // A message is written before its row: a crash between the two leaves
    // the last messages without rows, and only those.
    for (std::size_t k = rows; k < messages.size(); ++k) {
        const auto bytes = files::read(messages[k], {kMaxJournalMessage, false});
        if (!bytes) continue;
        const ReceivedMessage m = checkJournalMessage(*bytes);
        // The message does not carry its arrival time, so the file's write time stands in for it.
        if (m.wellFormed) appendRow(csvOf(m, stampOf(messages[k])));
    }
}

std::string JournalStore::nextNumber()
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06lld", ++last_);
    return buf;
}

bool JournalStore::appendRow(const std::string& row)
{
    const auto csv = folder_ / kCsv;
    std::error_code ec;
    // An absent or empty csv gets its header in the same append as the first row.
    const bool fresh = !std::filesystem::exists(csv, ec) || std::filesystem::file_size(csv, ec) == 0;
    return static_cast<bool>(files::appendGroup(csv, (fresh ? csvHeader() : std::string()) + row, wholeRows));
}

const std::filesystem::path* JournalStore::keptBefore(const Text& bytes, std::uint64_t digest) const
{
    const auto it = kept_.find(digest);
    if (it == kept_.end()) return nullptr;
    for (const auto& file : it->second)
        if (files::read(file, {kMaxJournalMessage, false}) == bytes) return &file;
    return nullptr;
}

StoreOutcome JournalStore::keep(const Text& original, const std::string& peer, const std::string& receivedAt)
{
    // Only the masked message is written; the same message sent again masks
    // the same way, so the masked bytes tell a duplicate.
    const Text bytes = withPasswordMasked(original);
    const ReceivedMessage m = checkJournalMessage(bytes);
    if (!m.wellFormed) return keepAside(bytes, peer, m.fault);
    const std::string who = cp1251::toUtf8(m.lines[0]) + " (" + cp1251::toUtf8(m.lines[7]) + ") from " + peer;
    const std::uint64_t digest = digestOf(bytes);
    if (const auto* before = keptBefore(bytes, digest))
        return outcome(StoreOutcome::Kind::Duplicate,
                       "duplicate " + who + " of messages/" + before->filename().string() + ", dropped");
    std::error_code ec;
    std::filesystem::create_directories(folder_ / "messages", ec);
    // The number comes first, because numberOf() reads it from there at the next start.
    const std::string name = nextNumber() + (plainResultName(m.lines[0]) ? "-" + m.lines[0] : "") + ".txt";
    const auto file = folder_ / "messages" / name;
    if (!files::writeAtomic(file, bytes)) return outcome(StoreOutcome::Kind::Failed, "cannot write " + file.string());
    if (!appendRow(csvOf(m, receivedAt))) {
        // Without its row the message is not kept: the sender sends it again.
        std::filesystem::remove(file, ec);
        return outcome(StoreOutcome::Kind::Failed, "cannot write " + (folder_ / kCsv).string());
    }
    // Indexed only once both file and row are written; otherwise a resend after a failure would be
    // dropped as a duplicate.
    kept_[digest].push_back(file);
    return outcome(StoreOutcome::Kind::Stored, "received " + who + " -> messages/" + name);
}

// Messages set aside get no row and no digest, so the same malformed bytes sent twice make two
// files.
StoreOutcome JournalStore::keepAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    std::error_code ec;
    std::filesystem::create_directories(folder_ / "malformed", ec);
    const std::string name = nextNumber() + ".txt";
    const auto file = folder_ / "malformed" / name;
    if (files::writeAtomic(file, withPasswordMasked(bytes.substr(0, limits_.quarantineBytes)))) quarantine_.push_back(file);
    // The oldest go first, which bounds the space that malformed input can take.
    while (quarantine_.size() > limits_.quarantineFiles) {
        std::filesystem::remove(quarantine_.front(), ec);
        quarantine_.pop_front();
    }
    return outcome(StoreOutcome::Kind::Malformed, "malformed message from " + peer + ": " + reason + " -> malformed/" + name);
}
