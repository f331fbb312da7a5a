// What start-up reads of the appearance settings file "Decor/decorU.ini"
// before the window exists: the chosen test set and the window mode. A
// missing file or key leaves the start-up values.
#pragma once
#include "presentation/screen_layout.h"

#include <filesystem>
#include <string>

struct StartupAppearance {
    std::string setName;          // UTF-8; empty: the base folder's default set
    WindowModeOptions windowMode; // full screen on, proportional off
};

StartupAppearance readStartupAppearance(const std::filesystem::path& programFolder);

// Creates "Decor", "Decor/Fon1" and "Decor/Fon2" where missing, ignoring failures.
void makeDecorFolders(const std::filesystem::path& programFolder);
