// A sections-and-keys settings file in cp1251 ("[section]", "key=value"),
// sections and keys compared without regard to letter case. Reading keeps
// the order of the file so that writing it back changes only what changed.
#pragma once
#include "core/files.h"
#include "core/text.h"
#include <unordered_map>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    static IniFile parse(const Text& bytes);
    // An unreadable or missing file gives an empty one.
    static IniFile load(const fs::path& path);

    bool hasKey(TextView section, TextView key) const;
    Text readString(TextView section, TextView key, TextView fallback) const;
    int readInteger(TextView section, TextView key, int fallback) const;
    // "1" / "0" as written by the program; other numbers count as on when non-zero.
    bool readBool(TextView section, TextView key, bool fallback) const;

    void writeString(TextView section, TextView key, TextView value);
    void writeInteger(TextView section, TextView key, int value);
    void writeBool(TextView section, TextView key, bool value);

    Text serialize() const;
    bool save(const fs::path& path) const; // atomic replace

private:
    struct Entry {
        Text key;
        Text value;
    };
    // Names are looked up by their lower-case form, so that a file of many
    // sections or keys is read in time linear in its size.
    struct Section {
        Text name;
        std::vector<Entry> entries;
        std::unordered_map<Text, std::size_t> keyIndex;
    };
    const Entry* find(TextView section, TextView key) const;
    Section& sectionFor(TextView section);
    static void set(Section& s, TextView key, TextView value);

    std::vector<Section> sections_;
    std::unordered_map<Text, std::size_t> sectionIndex_;
};
