// The immutable flag of a file or folder (chattr +i): as root the only way to
// make writing, removing and renaming fail. False where the file system has
// no such flag.
#pragma once
#include <filesystem>

bool setImmutable(const std::filesystem::path& path, bool on);
