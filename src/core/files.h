// Whole-file reading, atomic replacing, group appending and the folder
// lookups every part of the program shares. File names on disk are UTF-8;
// names that come from test content (cp1251) are converted by the caller.
#pragma once
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace files {

// The whole file, or nothing when it cannot be opened or read.
std::optional<Text> read(const fs::path& path);

// Replaces the file with bytes through a temporary file beside it and a
// rename, so that a failed write leaves the old file whole.
bool writeAtomic(const fs::path& path, const Text& bytes);

// Appends one whole group of records in one write, creating the file when
// missing; on any failure the file is cut back to its old length, so a
// reader never meets half a group.
bool appendGroup(const fs::path& path, const Text& bytes);

// A name that stays inside its folder: not empty, no path separator, no
// drive, not "." or "..".
bool isPlainFileName(std::string_view name);

// The entry of folder whose name equals name without regard to letter case
// (Latin and Cyrillic); an exact match wins. Nothing when there is none or
// the name is not plain.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view utf8Name);

// Names (UTF-8) of the subfolders / regular files of a folder, not starting
// with ".", in reading order (see ukrainianLess).
std::vector<std::string> subfolders(const fs::path& folder);
std::vector<std::string> regularFiles(const fs::path& folder);

// True when no entry of folder has the stem name, whatever its extension
// (letter case ignored, as on the file systems the tests come from).
bool nameIsFree(const fs::path& folder, std::string_view utf8Stem);

// Every file of the folder becomes readable and writable by its owner, so
// that settings and result files can be rewritten.
void makeFilesWritable(const fs::path& folder);

// Ordering of names as a Ukrainian teacher reads them: digits, then Latin,
// then Cyrillic in Ukrainian alphabetical order, letter case ignored; ties in
// byte order. Names are UTF-8.
bool ukrainianLess(std::string_view a, std::string_view b);

} // namespace files
