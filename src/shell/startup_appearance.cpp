#include "shell/startup_appearance.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/ini_file.h"

#include <algorithm>

namespace {

std::filesystem::path decorFolder(const std::filesystem::path& programFolder)
{
    return files::findIgnoringCase(programFolder, "Decor").value_or(programFolder / "Decor");
}

} // namespace

StartupAppearance readStartupAppearance(const std::filesystem::path& programFolder)
{
    StartupAppearance a;
    const auto folder = decorFolder(programFolder);
    const auto path = files::findIgnoringCase(folder, "decorU.ini");
    if (!path) return a;
    const IniFile ini = IniFile::load(*path);
    a.setName = cp1251::toUtf8(ini.readString(cpText("набор тестів"), "ComboBox7", ""));
    a.windowMode.fullScreen = ini.readBool(cpText("На весь екран"), "CheckBox3", true);
    a.windowMode.proportional = ini.readBool(cpText("Пропорційно"), "CheckBox5", false);
    a.pointerSpeed = std::clamp(ini.readInteger(cpText("вказівник"), "TrackBar1", 1), 0, 3);
    a.keyboardAccess = ini.readBool(cpText("клавіатура"), "CheckBox4", false);
    a.sound = ini.readBool(cpText("звук"), "CheckBox1", false);
    return a;
}

void makeDecorFolders(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    const auto decor = decorFolder(programFolder);
    std::filesystem::create_directories(decor, ec);
    for (const char* sub : {"Fon1", "Fon2"})
        if (!files::findIgnoringCase(decor, sub)) std::filesystem::create_directories(decor / sub, ec);
}
