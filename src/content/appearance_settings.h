// The appearance and working conditions of the installation, kept in
// "Decor/decorU.ini": one section per value, named by its Ukrainian
// caption, holding one key named after the dialog control that edits it.
// Texts stay cp1251 as the file keeps them. The options dialog writes every
// value in a fixed order; a value missing from the file keeps the one in force.
#pragma once
#include "core/cp1251.h"
#include "core/text.h"

#include <array>
#include <filesystem>
#include <optional>

struct AppearanceSettings {
    Text testSet;                                 // "набор тестів"; empty: the base folder's last set
    Text programBackground = cpText("Накат");     // a "Fon1" picture, "Градієнт", "Накат" or "Прозорий"
    Text questionBackground = cpText("Пергамент"); // a "Fon2" picture, "Прозорий" or "Пергамент"
    Text answerBackground = cpText("Пергамент");
    Text theme = cpText("Гарбуз");                // colour theme, or "Прозорий" for none
    bool clockFrame = false;                      // "Фон годинника"
    bool clockColour = false;                     // "Колір годинника"
    Text effect = cpText("Відрив");               // transition effect
    bool sound = false;
    int pointerSpeed = 1;                         // restoration pointer, 0..3
    bool keyboard = false;                        // restoration gaps take the computer keyboard
    int questionColour = 0;                       // text colour index 0..7
    int answerColour = 0;
    Text resultsFile;                             // general results file, without ".Db"
    bool fullScreen = true;
    bool proportional = false;
    bool questionBold = false;
    bool answersBold = false;
    std::array<Text, 4> address{};                // the journal computer's address, part by part
    bool server = false;                          // send results to the journal computer
    bool byList = false;                          // registration from a class list
    Text classNumber;                             // "1".."12", empty: none
    Text classLetter;                             // " " or "А".."Д", empty: none
    Text subgroup;

    bool operator==(const AppearanceSettings&) const = default;
};

// "decorU.ini" in the "Decor" folder of the program, both names matched
// without regard to letter case; where none exists, the path it gets.
std::filesystem::path appearanceFilePath(const std::filesystem::path& programFolder);

// The file's values over those in force. The program background is taken
// only when adopt is set; "На весь екран" is on when the file does not say.
AppearanceSettings ReadAppearance(const Text& fileBytes, AppearanceSettings inForce, bool adoptProgramBackground);
AppearanceSettings ReadAppearance(const std::filesystem::path& programFolder, AppearanceSettings inForce,
                                  bool adoptProgramBackground);

// A settings file beyond the size of its kind is a damaged one: it is not
// read (the values in force stay) and saving writes it anew. The message
// for the teacher when that is so, else nothing.
std::optional<Text> appearanceFileNotice(const std::filesystem::path& programFolder);

// A general results file name the program can write: none (empty), or a
// plain file name of the "REZULT" folder (no path separator, no ":").
bool usableResultsFileName(const Text& name);
// What the teacher is told of a name that is not.
Text unusableResultsFileNameMessage(const Text& name);

// All values, in the dialog's order, over what the file already holds.
Text appearanceFileBytes(const AppearanceSettings& values, const Text& oldBytes = {});
bool WriteAppearance(const std::filesystem::path& programFolder, const AppearanceSettings& values);
