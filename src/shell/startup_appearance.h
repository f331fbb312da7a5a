// What start-up reads of the appearance settings file "Decor/decorU.ini"
// before the window exists: the chosen test set, the window mode and the
// working conditions of a run. A missing file or key leaves the start-up
// values.
#pragma once
#include "content/appearance_settings.h"
#include "presentation/screen_layout.h"

#include <filesystem>
#include <string>

struct StartupAppearance {
    std::string setName;          // UTF-8; empty: the base folder's default set
    WindowModeOptions windowMode; // full screen on, proportional off
    int pointerSpeed = 1;         // restoration pointer, 0..3
    bool keyboardAccess = false;  // restoration gaps take the computer keyboard
};

StartupAppearance startupAppearanceOf(const AppearanceSettings& settings);
StartupAppearance readStartupAppearance(const std::filesystem::path& programFolder);

// Creates "Decor", "Decor/Fon1" and "Decor/Fon2" where missing, ignoring failures.
void makeDecorFolders(const std::filesystem::path& programFolder);
