#include "journal_store.h"
#include "content/test_task.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/journal_message.h"
#include "results/table_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kCsvTasks = kMaxTasks;

const char* const kHeads[] = {"received", "result", "subject", "seconds", "time", "mode", "sorted", "kind",
                              "pupil", "class", "date", "test", "success %", "score", "tasks"};

// A plain result name ("a123") may name the file; anything else may not.
bool plainResultName(const Text& name)
{
    return name.size() == 4 && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string csvHeader()
{
    std::vector<std::string> heads(std::begin(kHeads), std::end(kHeads));
    for (std::size_t t = 1; t <= kCsvTasks; ++t) heads.push_back("task " + std::to_string(t) + " %");
    for (std::size_t t = 1; t <= kCsvTasks; ++t) heads.push_back("task " + std::to_string(t) + " answer");
    return "\xEF\xBB\xBF" + csvRow(heads);
}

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
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    return (ec == std::errc{} && end != name.data()) ? n : 0;
}

} // namespace

JournalStore::JournalStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string JournalStore::nextNumber() const
{
    long long last = 0;
    for (const char* sub : {"messages", "malformed"})
        for (const std::string& name : files::regularFiles(folder_ / sub)) last = std::max(last, numberOf(name));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06lld", last + 1);
    return buf;
}

std::string JournalStore::keep(const Text& bytes, const std::string& peer, const std::string& receivedAt)
{
    const ReceivedMessage m = checkJournalMessage(bytes);
    if (!m.wellFormed) return keepAside(bytes, peer, m.fault);
    std::error_code ec;
    std::filesystem::create_directories(folder_ / "messages", ec);
    const std::string name = nextNumber() + (plainResultName(m.lines[0]) ? "-" + m.lines[0] : "") + ".txt";
    const auto file = folder_ / "messages" / name;
    if (!files::writeAtomic(file, bytes)) return "cannot write " + file.string();
    const auto csv = folder_ / "journal.csv";
    const bool fresh = !std::filesystem::exists(csv, ec);
    if (!files::appendGroup(csv, (fresh ? csvHeader() : std::string()) + csvOf(m, receivedAt)))
        return "cannot write " + csv.string();
    return "received " + cp1251::toUtf8(m.lines[0]) + " (" + cp1251::toUtf8(m.lines[7]) + ") from " + peer +
           " -> messages/" + name;
}

std::string JournalStore::keepAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    std::error_code ec;
    std::filesystem::create_directories(folder_ / "malformed", ec);
    const std::string name = nextNumber() + ".txt";
    files::writeAtomic(folder_ / "malformed" / name, bytes);
    return "malformed message from " + peer + ": " + reason + " -> malformed/" + name;
}
