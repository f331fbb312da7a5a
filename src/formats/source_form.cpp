/*
 * Turns raw source text into checked values. The converters that take a name in what throw
 * SourceFault with that name in front, so the message tells which value failed; trimming and
 * splitting accept any input.
 */
#include "formats/source_form.h"
#include "core/cp1251.h"

#include <charconv>

// A trailing "\r" goes too, so lines with CRLF ends read the same.
std::string trimmedLine(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

Text sourceText(const std::string& utf8, const char* what)
{
    bool lossless = true;
    Text t = cp1251::fromUtf8(utf8, &lossless);
    if (!lossless) throw SourceFault{std::string(what) + " holds a character the Windows-1251 code page has not"};
    for (char c : t)
        if (c == '\x1A') throw SourceFault{std::string(what) + " holds the end-of-file byte"};
    return t;
}

std::vector<std::string> barParts(const std::string& value)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : value) {
        if (c == '|') {
            parts.push_back(trimmedLine(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // The last part has no bar behind it: "a||b" gives three parts, the middle one empty, and an
    // empty value gives one empty part.
    parts.push_back(trimmedLine(cur));
    return parts;
}

int sourceNumber(const std::string& v, const char* what, int lo, int hi)
{
    int x = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // Checking p refuses "12x", which from_chars would read as 12, and ec refuses a number too
    // large for int.
    if (v.empty() || ec != std::errc{} || p != v.data() + v.size())
        throw SourceFault{std::string(what) + " must be a whole number"};
    if (x < lo || x > hi)
        throw SourceFault{std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi)};
    return x;
}

bool sourceYesNo(const std::string& v, const char* what)
{
    const Text t = cp1251::lower(cp1251::fromUtf8(v));
    for (const char* yes : {"yes", "on", "1", "так", "true"})
        if (t == cpText(yes)) return true;
    for (const char* no : {"no", "off", "0", "ні", "false"})
        if (t == cpText(no)) return false;
    throw SourceFault{std::string(what) + " must be yes or no (так / ні)"};
}
