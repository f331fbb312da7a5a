// Clearing a general results file: the file is moved into a dated archive
// folder under "REZULT" instead of being deleted, so a year of a class's
// results can always be brought back.
#pragma once
#include "core/text.h"
#include "results/local_time.h"

#include <filesystem>
#include <string>

struct ArchiveOutcome {
    bool moved = false;
    std::filesystem::path archived; // where the file now lies
};

// "REZULT/<name>.db" (any letter case) moves to "REZULT/Архів/<yyyy-mm-dd>/";
// a file of that name already there keeps its place and the new one gets a
// number. Nothing happens when there is no such file.
ArchiveOutcome archiveGeneralResults(const std::filesystem::path& programFolder, const Text& name,
                                     const LocalTime& today);
