/*
 * Moves result and monitoring files between a test folder and archive folders inside it. Archiving
 * lists the files first, then creates a folder of its own and moves them one by one; restoring
 * goes the other way and removes the archive if it ends up empty. Both use moveWithoutReplacing,
 * and a file that cannot be moved is reported by name while the others carry on. Where the test
 * folder already has a monitoring file, restoring joins the groups through mergeMonitoring instead
 * of moving the file.
 */
#include "results/result_archive.h"
#include "core/files.h"
#include "results/monitor_file.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace {

bool endsWithIgnoringCase(const std::string& name, std::string_view suffix)
{
    // A bare ".rez" with nothing before it does not count; the test also keeps the iterator below
    // from starting before the name.
    if (name.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
                          return lower(a) == lower(b);
                      });
}

bool isResultFile(const std::string& name) { return endsWithIgnoringCase(name, ".rez"); }
bool isMonitoringFile(const std::string& name) { return endsWithIgnoringCase(name, ".dm"); }

std::string stamp(const LocalTime& t)
{
    // Fixed widths with the year first make the alphabetical order of the names the order of time,
    // which listArchives sorts by.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// A new folder of its own: a second clearing within the same second gets
// its own name instead of mixing with the first.
std::string createArchiveFolder(const std::filesystem::path& testFolder, const LocalTime& now)
{
    const std::string base = std::string(kArchivePrefix) + stamp(now);
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        std::error_code ec;
        // For a folder that already exists create_directory returns false without an error, and
        // the next number is tried: first the bare name, then " (2)" up to " (99)".
        if (std::filesystem::create_directory(testFolder / name, ec) && !ec) return name;
        // A real error, such as a folder that may not be written to, ends the search; the empty
        // name tells archiveResults that there is no archive.
        if (ec) return {};
    }
    return {};
}

bool isArchiveName(const std::string& name)
{
    // restoreArchive joins a name given by its caller to the test folder, so the prefix alone is
    // not enough: the name must also be a plain file name.
    return name.rfind(kArchivePrefix, 0) == 0 && files::isPlainFileName(name);
}

// The move itself: never over a file of that name (renameat2 would say so
// atomically; a link, then an unlink of the old name, does the same).
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    // Creating a link fails when the new name is taken, so the test and the claim of the name are
    // one step.
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) {
        // File systems without hard links: a plain rename after the check.
        if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return false;
        std::filesystem::rename(from, to, ec);
        return !ec;
    }
    std::filesystem::remove(from, ec);
    if (ec) {
        // The old name could not be removed, so the new link goes again; otherwise the file would
        // stand in both folders and its run could be counted twice.
        std::filesystem::remove(to, ec);
        return false;
    }
    return true;
}

// The whole groups of an archived monitoring file go after the live file's
// whole groups, in one locked append; the archived file goes once they are in.
bool mergeMonitoring(const std::filesystem::path& archived, const std::filesystem::path& live, int tasks)
{
    // Without the number of tasks the groups cannot be told apart, so the archived file stays.
    if (tasks < 1) return false;
    const auto bytes = files::read(archived, {fileLimits::kRecordFile, false});
    if (!bytes) return false;
    const std::size_t whole = readMonitorFile(*bytes, tasks).wholeBytes;
    if (whole > 0) {
        const files::AppendOutcome appended =
            files::appendGroup(live, bytes->substr(0, whole), [tasks](std::uint64_t size, const files::PieceReader& read) {
                // The live file may end in a torn group; its whole length is found first, so that
                // the archived groups start on a group boundary.
                return monitorWholeLength(size, read, tasks);
            });
        if (!appended) return false;
    }
    std::error_code ec;
    return std::filesystem::remove(archived, ec) && !ec;
}

} // namespace

ArchiveOutcome archiveResults(const std::filesystem::path& testFolder, const LocalTime& now)
{
    ArchiveOutcome out;
    std::vector<std::string> moving;
    const std::vector<std::string> all = files::regularFiles(testFolder);
    for (const auto& name : all)
        if (isResultFile(name)) moving.push_back(name);
    for (const auto& name : all)
        if (isMonitoringFile(name)) moving.push_back(name);
    // Decided before the folder is created, so a test without results gets no empty archive.
    if (moving.empty()) return out;
    out.folder = createArchiveFolder(testFolder, now);
    if (out.folder.empty()) {
        // Without an archive folder nothing has moved, so all the names are reported as failed.
        out.failed = moving;
        return out;
    }
    const std::filesystem::path archive = testFolder / out.folder;
    for (const auto& name : moving) {
        if (moveWithoutReplacing(testFolder / name, archive / name)) ++out.moved;
        else out.failed.push_back(name);
    }
    // The moves changed the entries of both folders, so both are synced. The added "." names an
    // entry inside the folder, which makes the folder itself the parent.
    files::syncFolderOf(archive / ".");
    files::syncFolderOf(testFolder / ".");
    return out;
}

std::vector<ArchiveEntry> listArchives(const std::filesystem::path& testFolder)
{
    std::vector<ArchiveEntry> list;
    for (const auto& name : files::subfolders(testFolder)) {
        if (!isArchiveName(name)) continue;
        // An archive that holds neither kind of file is still listed, with both counts at 0.
        ArchiveEntry entry{name, 0, 0};
        for (const auto& file : files::regularFiles(testFolder / name)) {
            if (isResultFile(file)) ++entry.results;
            else if (isMonitoringFile(file)) ++entry.monitoring;
        }
        list.push_back(entry);
    }
    // The dated names sort by their moment.
    std::sort(list.begin(), list.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
    return list;
}

RestoreOutcome restoreArchive(const std::filesystem::path& testFolder, const std::string& archive, int tasks)
{
    RestoreOutcome out;
    if (!isArchiveName(archive)) return out;
    const std::filesystem::path from = testFolder / archive;
    std::error_code ec;
    // symlink_status does not follow links, so a link bearing an archive's name is not taken for
    // an archive, even when it leads to a folder.
    const auto status = std::filesystem::symlink_status(from, ec);
    if (ec || !std::filesystem::is_directory(status)) return out;
    out.found = true;
    for (const auto& name : files::regularFiles(from)) {
        // Other files stay where they are, and the archive folder then stays with them.
        if (!isResultFile(name) && !isMonitoringFile(name)) continue;
        if (!files::nameIsFree(testFolder, name)) {
            const auto live = files::findIgnoringCase(testFolder, name);
            // Only a monitoring file can be joined to the live one. A result file whose name is
            // taken, or a monitoring file whose merge fails, is reported as kept.
            if (isMonitoringFile(name) && live && mergeMonitoring(from / name, *live, tasks)) out.merged.push_back(name);
            else out.kept.push_back(name);
            continue;
        }
        if (moveWithoutReplacing(from / name, testFolder / name)) ++out.restored;
        else out.failed.push_back(name);
    }
    files::syncFolderOf(testFolder / ".");
    // Only an empty archive goes; remove() refuses a folder that holds anything.
    std::filesystem::remove(from, ec);
    return out;
}
