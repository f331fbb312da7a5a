#include "results/result_options.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/ini_file.h"

std::string ResultOptions::journalHost() const
{
    return cp1251::toUtf8(address[0] + "." + address[1] + "." + address[2] + "." + address[3]);
}

namespace {

fs::path appearanceFile(const fs::path& programFolder)
{
    const auto decor = files::findIgnoringCase(programFolder, "Decor");
    if (!decor) return {};
    const auto file = files::findIgnoringCase(*decor, "decorU.ini");
    return file ? *file : fs::path{};
}

} // namespace

ResultOptions readResultOptions(const std::filesystem::path& programFolder, ResultOptions values)
{
    const fs::path path = appearanceFile(programFolder);
    if (path.empty()) return values;
    const IniFile ini = IniFile::load(path);
    values.generalFileName = ini.readString(cpText("результати"), "ComboBox3", values.generalFileName);
    values.sendToServer = ini.readBool(cpText("сервер"), "CheckBox6", values.sendToServer);
    static const char* const kParts[4][2] = {
        {"Адрес1", "Edit3.Text"}, {"Адрес2", "Edit4.Text"}, {"Адрес3", "Edit5.Text"}, {"Адрес4", "Edit6.Text"}};
    for (std::size_t k = 0; k < 4; ++k)
        values.address[k] = ini.readString(cpText(kParts[k][0]), kParts[k][1], values.address[k]);
    return values;
}
