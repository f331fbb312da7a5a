/*
 * Boils the appearance settings down to what start-up needs and prepares the picture folders. The
 * decor folder is looked up ignoring case, so one spelt "DECOR" is used and not doubled.
 */
#include "shell/startup_appearance.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <algorithm>

namespace {

std::filesystem::path decorFolder(const std::filesystem::path& programFolder)
{
    return files::findIgnoringCase(programFolder, "Decor").value_or(programFolder / "Decor");
}

} // namespace

StartupAppearance startupAppearanceOf(const AppearanceSettings& settings)
{
    StartupAppearance a;
    a.setName = cp1251::toUtf8(settings.testSet);
    a.windowMode.fullScreen = settings.fullScreen;
    a.windowMode.proportional = settings.proportional;
    // A speed outside 0..3 is pulled to the nearer end: 7 becomes 3, -2 becomes 0.
    a.pointerSpeed = std::clamp(settings.pointerSpeed, 0, 3);
    a.keyboardAccess = settings.keyboard;
    return a;
}

StartupAppearance readStartupAppearance(const std::filesystem::path& programFolder)
{
    return startupAppearanceOf(ReadAppearance(programFolder, AppearanceSettings{}, true));
}

void makeDecorFolders(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    const auto decor = decorFolder(programFolder);
    std::filesystem::create_directories(decor, ec);
    // Passing ec keeps a failure from throwing, so a read-only installation still starts.
    for (const char* sub : {"Fon1", "Fon2"})
        if (!files::findIgnoringCase(decor, sub)) std::filesystem::create_directories(decor / sub, ec);
}
