// Clearing a test's results without losing them: every interactive result
// file and monitoring file of the test folder moves into a dated archive
// folder inside it. The result list, the monitoring charts and the review
// read only the test folder itself, so an archived run is out of sight
// until a teacher restores its archive.
#pragma once
#include "results/local_time.h"
#include <filesystem>
#include <string>
#include <vector>

// Archive folders are named "Архів 2026-12-21 17-03-05" (UTF-8 on disk).
constexpr const char* kArchivePrefix = "Архів ";

struct ArchiveOutcome {
    std::string folder;               // the archive's name inside the test folder; empty: nothing moved
    int moved = 0;                    // files now in the archive
    std::vector<std::string> failed;  // files that stayed where they were
};

// Moves every "*.rez", then every "*.dm" of the test folder (letter case
// ignored) into a new archive folder named after the moment.
ArchiveOutcome archiveResults(const std::filesystem::path& testFolder, const LocalTime& now);

struct ArchiveEntry {
    std::string name; // the archive folder
    int results = 0;  // "*.rez" files in it
    int monitoring = 0; // "*.dm" files in it
};

// The archives of a test folder, oldest first.
std::vector<ArchiveEntry> listArchives(const std::filesystem::path& testFolder);

struct RestoreOutcome {
    bool found = false;               // the name is an archive of the folder
    int restored = 0;
    std::vector<std::string> merged;  // monitoring files whose groups went after a later run's
    std::vector<std::string> kept;    // left in the archive: the test folder has a file of that name
    std::vector<std::string> failed;  // could not be moved back
};

// Moves the files of an archive back into its test folder. A result file of
// the same name in the test folder (a later run's) is never replaced: the
// archived one stays in the archive. A monitoring file that later runs have
// begun anew gets the archived groups appended (the test has `tasks` tasks;
// 0 when its file cannot be read, and then the archived one stays), so that
// the restored runs count in the charts again. An archive left empty goes.
RestoreOutcome restoreArchive(const std::filesystem::path& testFolder, const std::string& archive, int tasks = 0);
