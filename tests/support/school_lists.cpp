/*
 * Builds the class lists a test needs and installs them on disk. schoolClass turns UTF-8 texts
 * into the program's own text form. schoolListBytes lays the classes out as records, and
 * installClassLists writes the result to School.dbs. chooseListClass is separate: it sets in
 * decorU.ini which class is in use, and does not check that School.dbs holds it.
 */
#include "support/school_lists.h"
#include "core/byte_record.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/ini_file.h"

#include <stdexcept>

SchoolClass schoolClass(int number, const std::string& letter, const std::vector<std::string>& names,
                        const std::string& subgroup)
{
    SchoolClass c;
    c.number = number;
    c.letter = cpText(letter);
    c.subgroup = cpText(subgroup);
    for (const auto& n : names) c.names.push_back(cpText(n));
    return c;
}

// The bytes the dialog leaves undefined are filled with a pattern, so a
// reader that looks at them shows it.
Text classRecord(std::int32_t count, std::int32_t number, TextView letter, TextView subgroup)
{
    RecordWriter w(TClassRecord::kSize);
    // The filling comes first, so that the fields written below overwrite the pattern wherever
    // they overlap it.
    for (std::size_t i = 12; i < TClassRecord::kSize; ++i) w.putByte(i, 0xA5);
    w.putInt32(TClassRecord::kCount, count);
    w.putInt32(TClassRecord::kNumber, number);
    // A class without a letter is stored as one space, as chooseListClass also writes it; an empty
    // subgroup stays empty.
    w.putShortString(TClassRecord::kLetter, 1, letter.empty() ? TextView(" ") : letter);
    w.putShortString(TClassRecord::kSubgroup, 1, subgroup);
    return w.bytes();
}

Text nameRecord(TextView name)
{
    RecordWriter w(TClassRecord::kSize);
    for (std::size_t i = 0; i < 12; ++i) w.putByte(i, 0x5A);
    w.putShortString(TClassRecord::kName, TClassRecord::kNameLength, name);
    return w.bytes();
}

Text schoolListBytes(const std::vector<SchoolClass>& classes)
{
    Text bytes;
    for (const SchoolClass& c : classes) {
        // The count tells how many name records follow, so two classes with 2 and 0 names give 3 +
        // 1 = 4 records.
        bytes += classRecord(static_cast<std::int32_t>(c.names.size()), c.number, c.letter, c.subgroup);
        for (const Text& n : c.names) bytes += nameRecord(n);
    }
    return bytes;
}

void installClassLists(const std::filesystem::path& programFolder, const std::vector<SchoolClass>& classes)
{
    if (!files::writeAtomic(programFolder / "School.dbs", schoolListBytes(classes)))
        throw std::runtime_error("School.dbs cannot be written");
}

void chooseListClass(const std::filesystem::path& programFolder, bool byList, int number, const std::string& letter,
                     const std::string& subgroup)
{
    const auto path = programFolder / "Decor" / "decorU.ini";
    std::filesystem::create_directories(path.parent_path());
    // Loading first keeps the other settings already in the file.
    IniFile ini = IniFile::load(path);
    ini.writeBool(cpText("За списком"), "CheckBox7", byList);
    // The section name begins with a Latin K before the Cyrillic letters. A number of 0 or less is
    // stored as empty text.
    ini.writeString(cpText("Kлас"), "ComboBox4", number > 0 ? std::to_string(number) : "");
    ini.writeString(cpText("буква"), "ComboBox11", letter.empty() ? " " : cpText(letter));
    ini.writeString(cpText("підгрупа"), "ComboBox12", cpText(subgroup));
    if (!ini.save(path)) throw std::runtime_error("decorU.ini cannot be written");
}
