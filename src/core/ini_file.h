// A sections-and-keys settings file in cp1251 ("[section]", "key=value"),
// sections and keys compared without regard to letter case. Reading keeps
// the order of the file so that writing it back changes only what changed.
#pragma once
#include "core/files.h"
#include "core/text.h"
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
    struct Section {
        Text name;
        std::vector<Entry> entries;
    };
    const Entry* find(TextView section, TextView key) const;
    Section& sectionFor(TextView section);

    std::vector<Section> sections_;
};
