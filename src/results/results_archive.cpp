/*
 * Moves one general results file into a folder named after today's date, leaving without a move
 * when the file or folder is not there or a file operation fails. The outcome is filled in only
 * after the rename has succeeded.
 */
#include "results/results_archive.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <cstdio>

ArchiveOutcome archiveGeneralResults(const std::filesystem::path& programFolder, const Text& name,
                                     const LocalTime& today)
{
    ArchiveOutcome out;
    const auto folder = files::findIgnoringCase(programFolder, "REZULT");
    if (!folder || name.empty()) return out;
    const std::string utf8 = cp1251::toUtf8(name);
    const auto file = files::findIgnoringCase(*folder, utf8 + ".db");
    std::error_code ec;
    // symlink_status does not follow links, so a link of this name is left where it is.
    if (!file || !std::filesystem::is_regular_file(std::filesystem::symlink_status(*file, ec))) return out;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
    const auto archive = *folder / "Архів" / date;
    std::filesystem::create_directories(archive, ec);
    if (ec) return out;
    const std::string fileName = file->filename().string();
    const std::string stem = fileName.substr(0, fileName.size() - 3), ext = fileName.substr(fileName.size() - 3);
    auto target = archive / fileName;
    // rename can replace an existing file, so a free name is sought first: results.db, then
    // results (2).db, then results (3).db.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n)
        target = archive / (stem + " (" + std::to_string(n) + ")" + ext);
    std::filesystem::rename(*file, target, ec);
    if (ec) return out;
    files::syncFolderOf(*file);
    files::syncFolderOf(target);
    out.moved = true;
    out.archived = target;
    return out;
}
