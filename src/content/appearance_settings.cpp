/*
 * Carries the appearance settings between memory and an ini file under the program folder. One
 * list of sections, keys and fields drives both directions, so reading and writing cannot drift
 * apart. Reading lays the file's values over the settings in force, and writing lays the settings
 * over the file's old contents. A separate check gives the message to show when the file is too
 * large or names an unusable results file.
 */
#include "content/appearance_settings.h"
#include "core/files.h"
#include "core/ini_file.h"

#include <type_traits>

namespace {

// Calls visit(section, key, value) for every value, in the order the dialog
// writes them. Sections are cp1251 once converted.
template <class Settings, class Visit>
void forEachKey(Settings& s, Visit visit)
{
    // The field's type picks the ini call in both visitors: Text, bool, or integer for the rest. A
    // new setting needs just one line here, though a field of a fourth type would fall into the
    // integer branch. `Settings` is deduced as const when writing, so that visitor cannot change
    // the values.
    visit("набор тестів", "ComboBox7", s.testSet);
    visit("фон програми", "ComboBox1", s.programBackground);
    visit("фон питання", "ComboBox2", s.questionBackground);
    visit("фон відповідей", "ComboBox8", s.answerBackground);
    visit("фон діаграми", "ComboBox10", s.theme);
    visit("Фон годинника", "CheckBox8", s.clockFrame);
    visit("Колір годинника", "CheckBox9", s.clockColour);
    visit("ефект", "ComboBox5", s.effect);
    visit("звук", "CheckBox1", s.sound);
    visit("вказівник", "TrackBar1", s.pointerSpeed);
    visit("клавіатура", "CheckBox4", s.keyboard);
    visit("колір питання", "Label1", s.questionColour);
    visit("колір відповідей", "Label2", s.answerColour);
    visit("результати", "ComboBox3", s.resultsFile);
    visit("На весь екран", "CheckBox3", s.fullScreen);
    visit("Пропорційно", "CheckBox5", s.proportional);
    visit("Стиль питання", "Button1", s.questionBold);
    visit("Стиль відповідей", "Button2", s.answersBold);
    visit("Адрес1", "Edit3.Text", s.address[0]);
    visit("Адрес2", "Edit4.Text", s.address[1]);
    visit("Адрес3", "Edit5.Text", s.address[2]);
    visit("Адрес4", "Edit6.Text", s.address[3]);
    visit("сервер", "CheckBox6", s.server);
    visit("За списком", "CheckBox7", s.byList);
    // The class section begins with a Latin K: files written by earlier
    // installations spell it so, and a Cyrillic one is another section.
    visit("K" "лас", "ComboBox4", s.classNumber);
    visit("буква", "ComboBox11", s.classLetter);
    visit("підгрупа", "ComboBox12", s.subgroup);
}

} // namespace

// Each part is looked up ignoring case, so a folder spelt "DECOR" is found on a case-sensitive
// file system too. Where nothing matches, the standard spelling is returned, so the path may name
// a file that does not exist yet.
std::filesystem::path appearanceFilePath(const std::filesystem::path& programFolder)
{
    const auto decor = files::findIgnoringCase(programFolder, "Decor").value_or(programFolder / "Decor");
    return files::findIgnoringCase(decor, "decorU.ini").value_or(decor / "decorU.ini");
}

AppearanceSettings ReadAppearance(const Text& fileBytes, AppearanceSettings inForce, bool adoptProgramBackground)
{
    const IniFile ini = IniFile::parse(fileBytes);
    // Copied before the loop, which overwrites the field along with the others.
    const Text keptBackground = inForce.programBackground;
    forEachKey(inForce, [&ini](const char* section, const char* key, auto& value) {
        const Text name = cpText(section);
        using T = std::decay_t<decltype(value)>;
        // The current value goes in as the default, so a key the file lacks leaves its setting as
        // it was.
        if constexpr (std::is_same_v<T, Text>) value = ini.readString(name, key, value);
        else if constexpr (std::is_same_v<T, bool>) value = ini.readBool(name, key, value);
        else value = ini.readInteger(name, key, value);
    });
    if (!adoptProgramBackground) inForce.programBackground = keptBackground;
    // Full screen unless the file says otherwise, whatever was in force.
    inForce.fullScreen = ini.readBool(cpText("На весь екран"), "CheckBox3", true);
    return inForce;
}

AppearanceSettings ReadAppearance(const std::filesystem::path& programFolder, AppearanceSettings inForce,
                                  bool adoptProgramBackground)
{
    const auto bytes = files::read(appearanceFilePath(programFolder), {fileLimits::kSettingsFile, true});
    // Without a readable file the settings come back untouched, full screen included: its default
    // of true applies only once a file has been read.
    if (!bytes) return inForce;
    return ReadAppearance(*bytes, std::move(inForce), adoptProgramBackground);
}

std::optional<Text> appearanceFileNotice(const std::filesystem::path& programFolder)
{
    // Uses readFile, not read, because the reason for a failure matters here. The size fault is
    // tested before the general failure, which would otherwise swallow it; other failures, such as
    // an absent file, give no notice.
    const auto read = files::readFile(appearanceFilePath(programFolder), {fileLimits::kSettingsFile, true});
    if (read.fault == files::ReadFault::TooLarge)
        return cpText("Файл оформлення Decor/decorU.ini пошкоджено: він завеликий. Діє типове оформлення; "
                      "\"OK\" в \"Оформлення\" запише файл наново.");
    if (!read) return std::nullopt;
    // Read over default settings, so the name judged is the file's own or the default, not the one
    // in force.
    const Text name = ReadAppearance(read.bytes, AppearanceSettings{}, true).resultsFile;
    if (!usableResultsFileName(name)) return unusableResultsFileNameMessage(name);
    return std::nullopt;
}

bool usableResultsFileName(const Text& name)
{
    // An empty name is accepted. Any other is tested with its extension added, as "name.Db", and
    // must be a plain file name with no path in it.
    return name.empty() || files::isPlainFileName(cp1251::toUtf8(name) + ".Db");
}

Text unusableResultsFileNameMessage(const Text& name)
{
    return cpText("Назва файлу результатів \"") + name +
           cpText("\" неприпустима (у ній є / \\ або :): загальні результати не записуються. "
                  "Виберіть іншу назву в \"Оформлення\".");
}

Text appearanceFileBytes(const AppearanceSettings& values, const Text& oldBytes)
{
    // Starting from the old bytes keeps sections and keys that the list does not know; empty bytes
    // give a file with the listed ones alone.
    IniFile ini = IniFile::parse(oldBytes);
    forEachKey(values, [&ini](const char* section, const char* key, const auto& value) {
        const Text name = cpText(section);
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Text>) ini.writeString(name, key, value);
        else if constexpr (std::is_same_v<T, bool>) ini.writeBool(name, key, value);
        else ini.writeInteger(name, key, value);
    });
    return ini.serialize();
}

bool WriteAppearance(const std::filesystem::path& programFolder, const AppearanceSettings& values)
{
    // Resolved once, so the old contents are read from the same file that is then replaced,
    // whatever its spelling.
    const auto path = appearanceFilePath(programFolder);
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at: if the folder could not be
    // made, the write below fails and its result tells the caller.
    std::filesystem::create_directories(path.parent_path(), ec);
    // What else the file holds is kept, unless it is a damaged one.
    const Text old = files::read(path, {fileLimits::kSettingsFile, true}).value_or(Text());
    return files::writeAtomic(path, appearanceFileBytes(values, old));
}
