// Registration by class list: the "За списком" switch and the class chosen
// in the options (kept in "Decor/decorU.ini"), with the names of that class
// from "School.dbs". The registration card offers those names instead of
// the typed name field.
#pragma once
#include "content/appearance_settings.h"
#include "content/class_lists.h"
#include "core/message_port.h"
#include "core/text.h"
#include <filesystem>
#include <vector>

// The class chosen in the options, as the appearance file keeps it.
struct ClassChoice {
    bool byList = false; // "За списком"
    int number = 0;      // 0: none
    Text letter;         // "" none
    Text subgroup;
};

struct ClassRegistration {
    // On only when the switch is on and the chosen class has names: a list
    // without names would leave the pupil no way to register.
    bool byList = false;
    int classNumber = 0;
    Text classLetter;
    std::vector<Text> names; // the non-empty lines of the chosen class's list
};

ClassChoice classChoiceOf(const AppearanceSettings& settings);
ClassChoice readClassChoice(const std::filesystem::path& programFolder);

// The last class of the lists that is the chosen one: number, letter and
// subgroup; when no class has that subgroup, the last of that number and letter.
const SchoolClass* chosenClass(const std::vector<SchoolClass>& classes, const ClassChoice& choice);

ClassRegistration classRegistration(const ClassChoice& choice, const std::vector<SchoolClass>& classes);

// What start-up reads: the choice, and "School.dbs" when it exists. A file
// that cannot be opened or is damaged shows "Ошибка открытия файла БД.";
// the classes that were whole still serve.
ClassRegistration loadClassRegistration(const std::filesystem::path& programFolder, MessagePort* messages);
