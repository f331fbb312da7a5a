// The class lists of the installation, "School.dbs" in the program folder:
// fixed 56-byte records without a header. Each class is a class record (the
// number of names, the class number, letter and subgroup) followed by one
// record per pupil's name. The file is written by the options dialog and read
// at start-up; a damaged file gives the classes that were whole.
#pragma once
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One record of the file; a class record and a name record use different fields.
struct TClassRecord {
    static constexpr std::size_t kSize = 56;
    static constexpr std::size_t kCount = 0;       // int32: names of the class
    static constexpr std::size_t kNumber = 4;      // int32: class number
    static constexpr std::size_t kLetter = 8;      // string[1]
    static constexpr std::size_t kSubgroup = 10;   // string[1]
    static constexpr std::size_t kName = 12;       // string[40]; 53..55 padding
    static constexpr std::size_t kNameLength = 40;
};

struct SchoolClass {
    int number = 0;            // as stored; the options offer 1..12
    Text letter;               // "" or one letter ("А".."Д"); a stored blank reads as ""
    Text subgroup;             // "" or one character
    std::vector<Text> names;   // in list order
    bool operator==(const SchoolClass&) const = default;
};

struct ClassListsReading {
    std::vector<SchoolClass> classes; // the classes read whole, in file order
    std::string problem;              // empty when the whole file was read
    bool damaged() const { return !problem.empty(); }
};

// Class after class until the bytes end. A count that runs past the end keeps
// the names that are there and stops; a piece shorter than a record is left.
ClassListsReading readClassLists(TextView bytes);

enum class ClassListsFile { Missing, Read, CannotOpen };

struct ClassListsLoad {
    ClassListsFile file = ClassListsFile::Missing;
    ClassListsReading reading;
};

// "School.dbs" of the program folder (its name in any letter case). A file
// that is not a regular file or is larger than any school's lists cannot be opened.
ClassListsLoad loadClassLists(const std::filesystem::path& programFolder);

// The file's bytes for the classes, in their order: a blank stands for no letter.
Text classListsBytes(const std::vector<SchoolClass>& classes);

// The whole file replaced at once, so that a failed write leaves the old
// lists whole; without classes the file goes. False when it could not be done.
bool writeClassLists(const std::filesystem::path& programFolder, const std::vector<SchoolClass>& classes);

// Editing the lists in the options. Names are the lines of the list as the
// teacher typed them (cp1251).

// What is saved of a list: the lines up to the first empty one, each without
// its trailing blanks and cut to 40 characters.
std::vector<Text> namesToSave(const std::vector<Text>& lines);

// The last class of that number and letter (the subgroup is not compared), or -1.
int findClass(const std::vector<SchoolClass>& classes, int number, const Text& letter);

// Saves the class into the lists (over the last one of its number and
// letter, else as a new class at the end) and writes the file; on a failed
// write the lists stay as they were. Returns whether the file was written.
bool saveClass(const std::filesystem::path& programFolder, std::vector<SchoolClass>& classes, SchoolClass edited);

// Removes the last class of that number and letter and writes the file
// (removing it when no class is left); the lists stay as they were on failure.
bool deleteClass(const std::filesystem::path& programFolder, std::vector<SchoolClass>& classes, int number,
                 const Text& letter);
