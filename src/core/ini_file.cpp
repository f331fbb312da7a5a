/*
 * Turns cp1251 settings text into ordered sections and keys, answers lookups in them and writes
 * them back as text. Hash maps hold the lower-case names with positions in the vectors, so the
 * vectors keep the file's order while a lookup needs no search. Parsing and the write methods go
 * through sectionFor and set, which keep maps and vectors in step; the read methods go through
 * find and give the caller's fallback when nothing is found.
 */
#include "core/ini_file.h"
#include "core/cp1251.h"
#include "core/line_reader.h"

#include <charconv>

namespace {

TextView trimmed(TextView s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

IniFile IniFile::parse(const Text& bytes)
{
    IniFile ini;
    Section* current = nullptr;
    for (const Text& raw : splitLines(bytes)) {
        const TextView line = trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without its ']' takes the rest of the line as the name, so "[main" opens
            // the section main.
            const TextView name = trimmed(line.substr(1, close == TextView::npos ? TextView::npos : close - 1));
            current = &ini.sectionFor(name);
            continue;
        }
        const auto eq = line.find('=');
        // Keys ahead of the first header have no section to go to and are passed over. The split
        // is at the first '=', so "a=b=c" gives the value "b=c"; blanks right after '=' stay in
        // the value.
        if (eq == TextView::npos || current == nullptr) continue;
        set(*current, trimmed(line.substr(0, eq)), line.substr(eq + 1));
    }
    return ini;
}

IniFile IniFile::load(const fs::path& path)
{
    const auto bytes = files::read(path, {fileLimits::kSettingsFile, true});
    return bytes ? parse(*bytes) : IniFile{};
}

const IniFile::Entry* IniFile::find(TextView section, TextView key) const
{
    const auto s = sectionIndex_.find(cp1251::lower(section));
    if (s == sectionIndex_.end()) return nullptr;
    const Section& found = sections_[s->second];
    const auto e = found.keyIndex.find(cp1251::lower(key));
    return e == found.keyIndex.end() ? nullptr : &found.entries[e->second];
}

IniFile::Section& IniFile::sectionFor(TextView section)
{
    // The size before the push is the position the new section gets. The returned reference holds
    // only until another section is added, since the vector may then move its elements.
    const auto [at, added] = sectionIndex_.try_emplace(cp1251::lower(section), sections_.size());
    if (added) sections_.push_back({Text(section), {}, {}});
    return sections_[at->second];
}

// A key met again keeps its first place and takes the later value.
void IniFile::set(Section& s, TextView key, TextView value)
{
    const auto [at, added] = s.keyIndex.try_emplace(cp1251::lower(key), s.entries.size());
    if (added) s.entries.push_back({Text(key), Text(value)});
    else s.entries[at->second].value = Text(value);
}

bool IniFile::hasKey(TextView section, TextView key) const { return find(section, key) != nullptr; }

Text IniFile::readString(TextView section, TextView key, TextView fallback) const
{
    const Entry* e = find(section, key);
    return e ? e->value : Text(fallback);
}

int IniFile::readInteger(TextView section, TextView key, int fallback) const
{
    const Entry* e = find(section, key);
    if (!e) return fallback;
    const TextView v = trimmed(e->value);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The number must fill the whole value: "12" is read, while "12a", "+5", an empty value or one
    // too large for int gives the fallback.
    if (ec != std::errc{} || ptr != v.data() + v.size()) return fallback;
    return value;
}

bool IniFile::readBool(TextView section, TextView key, bool fallback) const
{
    const Entry* e = find(section, key);
    if (!e) return fallback;
    // A value that is present but not a number also ends in the fallback, passed on as 1 or 0.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(TextView section, TextView key, TextView value) { set(sectionFor(section), key, value); }

void IniFile::writeInteger(TextView section, TextView key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(TextView section, TextView key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

Text IniFile::serialize() const
{
    Text out;
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& e : s.entries) out += e.key + "=" + e.value + "\r\n";
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const fs::path& path) const { return files::writeAtomic(path, serialize()); }
