/*
 * Makes imported text fit for drawing in Windows-1251 and records whatever could not stay as
 * written. Both checks end in resolved, which walks the text by code points and copies a
 * character, writes its form from the nearest-form table, or lists it as missing; mark-up goes
 * through guardedRootPairs first. These steps only add to the caller's TextCheck, so one object
 * can gather the findings of several texts. Separately, FileLines splits a file into lines to find
 * where a character stands, and characterName words it for a message.
 */
#include "kit/quiz_characters.h"
#include "core/cp1251.h"
#include "kit/markup_signs.h"
#include "kit/quiz_markup.h"

#include <algorithm>
#include <cstdio>

namespace kit {
namespace {

// One row of the table below. Rows must stay in rising order of c, because nearestForm finds them
// by binary search and could miss a row out of place. Some rows, such as U+2026 and U+2122, are
// for characters Windows-1251 does have: resolved copies these when they come as themselves and
// asks for a form only when they come as an unshown byte.
struct NearestForm {
    char32_t c;
    // UTF-8, and at times longer than one character: U+00DF gives "ss". The Greek rows give the
    // letter without its accent, which Windows-1251 lacks as well, so having a form is not enough:
    // it must still pass the caller's write step.
    const char* form;
};

// Letters with marks their base letters, and signs a form the code page has.
constexpr NearestForm kNearest[] = {
    {0x00A1, "!"}, {0x00A2, "c"}, {0x00A3, "GBP"}, {0x00A5, "JPY"}, {0x00A8, "\""}, {0x00AA, "a"}, {0x00AF, "-"},
    {0x00B4, "'"}, {0x00B8, ","}, {0x00BA, "o"}, {0x00BF, "?"}, {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"},
    {0x00C3, "A"}, {0x00C4, "A"}, {0x00C5, "A"}, {0x00C6, "AE"}, {0x00C7, "C"}, {0x00C8, "E"}, {0x00C9, "E"},
    {0x00CA, "E"}, {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"}, {0x00D0, "D"},
    {0x00D1, "N"}, {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"}, {0x00D6, "O"}, {0x00D8, "O"},
    {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"}, {0x00DC, "U"}, {0x00DD, "Y"}, {0x00DE, "Th"}, {0x00DF, "ss"},
    {0x00E0, "a"}, {0x00E1, "a"}, {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"}, {0x00E5, "a"}, {0x00E6, "ae"},
    {0x00E7, "c"}, {0x00E8, "e"}, {0x00E9, "e"}, {0x00EA, "e"}, {0x00EB, "e"}, {0x00EC, "i"}, {0x00ED, "i"},
    {0x00EE, "i"}, {0x00EF, "i"}, {0x00F0, "d"}, {0x00F1, "n"}, {0x00F2, "o"}, {0x00F3, "o"}, {0x00F4, "o"},
    {0x00F5, "o"}, {0x00F6, "o"}, {0x00F8, "o"}, {0x00F9, "u"}, {0x00FA, "u"}, {0x00FB, "u"}, {0x00FC, "u"},
    {0x00FD, "y"}, {0x00FE, "th"}, {0x00FF, "y"}, {0x0100, "A"}, {0x0101, "a"}, {0x0102, "A"}, {0x0103, "a"},
    {0x0104, "A"}, {0x0105, "a"}, {0x0106, "C"}, {0x0107, "c"}, {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"},
    {0x010B, "c"}, {0x010C, "C"}, {0x010D, "c"}, {0x010E, "D"}, {0x010F, "d"}, {0x0110, "D"}, {0x0111, "d"},
    {0x0112, "E"}, {0x0113, "e"}, {0x0114, "E"}, {0x0115, "e"}, {0x0116, "E"}, {0x0117, "e"}, {0x0118, "E"},
    {0x0119, "e"}, {0x011A, "E"}, {0x011B, "e"}, {0x011C, "G"}, {0x011D, "g"}, {0x011E, "G"}, {0x011F, "g"},
    {0x0120, "G"}, {0x0121, "g"}, {0x0122, "G"}, {0x0123, "g"}, {0x0124, "H"}, {0x0125, "h"}, {0x0126, "H"},
    {0x0127, "h"}, {0x0128, "I"}, {0x0129, "i"}, {0x012A, "I"}, {0x012B, "i"}, {0x012C, "I"}, {0x012D, "i"},
    {0x012E, "I"}, {0x012F, "i"}, {0x0130, "I"}, {0x0131, "i"}, {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"},
    {0x0135, "j"}, {0x0136, "K"}, {0x0137, "k"}, {0x0138, "k"}, {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"},
    {0x013C, "l"}, {0x013D, "L"}, {0x013E, "l"}, {0x013F, "L"}, {0x0140, "l"}, {0x0141, "L"}, {0x0142, "l"},
    {0x0143, "N"}, {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"}, {0x0148, "n"}, {0x0149, "'n"},
    {0x014A, "N"}, {0x014B, "n"}, {0x014C, "O"}, {0x014D, "o"}, {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"},
    {0x0151, "o"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0154, "R"}, {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"},
    {0x0158, "R"}, {0x0159, "r"}, {0x015A, "S"}, {0x015B, "s"}, {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"},
    {0x015F, "s"}, {0x0160, "S"}, {0x0161, "s"}, {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"},
    {0x0166, "T"}, {0x0167, "t"}, {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"},
    {0x016D, "u"}, {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"}, {0x0172, "U"}, {0x0173, "u"},
    {0x0174, "W"}, {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"}, {0x0178, "Y"}, {0x0179, "Z"}, {0x017A, "z"},
    {0x017B, "Z"}, {0x017C, "z"}, {0x017D, "Z"}, {0x017E, "z"}, {0x017F, "s"}, {0x01A0, "O"}, {0x01A1, "o"},
    {0x01AF, "U"}, {0x01B0, "u"}, {0x01CD, "A"}, {0x01CE, "a"}, {0x01CF, "I"}, {0x01D0, "i"}, {0x01D1, "O"},
    {0x01D2, "o"}, {0x01D3, "U"}, {0x01D4, "u"}, {0x01D5, "U"}, {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"},
    {0x01D9, "U"}, {0x01DA, "u"}, {0x01DB, "U"}, {0x01DC, "u"}, {0x01DE, "A"}, {0x01DF, "a"}, {0x01E0, "A"},
    {0x01E1, "a"}, {0x01E6, "G"}, {0x01E7, "g"}, {0x01E8, "K"}, {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"},
    {0x01EC, "O"}, {0x01ED, "o"}, {0x01F0, "j"}, {0x01F4, "G"}, {0x01F5, "g"}, {0x01F8, "N"}, {0x01F9, "n"},
    {0x01FA, "A"}, {0x01FB, "a"}, {0x0200, "A"}, {0x0201, "a"}, {0x0202, "A"}, {0x0203, "a"}, {0x0204, "E"},
    {0x0205, "e"}, {0x0206, "E"}, {0x0207, "e"}, {0x0208, "I"}, {0x0209, "i"}, {0x020A, "I"}, {0x020B, "i"},
    {0x020C, "O"}, {0x020D, "o"}, {0x020E, "O"}, {0x020F, "o"}, {0x0210, "R"}, {0x0211, "r"}, {0x0212, "R"},
    {0x0213, "r"}, {0x0214, "U"}, {0x0215, "u"}, {0x0216, "U"}, {0x0217, "u"}, {0x0218, "S"}, {0x0219, "s"},
    {0x021A, "T"}, {0x021B, "t"}, {0x021E, "H"}, {0x021F, "h"}, {0x0226, "A"}, {0x0227, "a"}, {0x0228, "E"},
    {0x0229, "e"}, {0x022A, "O"}, {0x022B, "o"}, {0x022C, "O"}, {0x022D, "o"}, {0x022E, "O"}, {0x022F, "o"},
    {0x0230, "O"}, {0x0231, "o"}, {0x0232, "Y"}, {0x0233, "y"}, {0x02B9, "'"}, {0x02BA, "\""}, {0x02BC, "'"},
    {0x02C6, "^"}, {0x0386, "Α"}, {0x0388, "Ε"}, {0x0389, "Η"}, {0x038A, "Ι"}, {0x038C, "Ο"}, {0x038E, "Υ"},
    {0x038F, "Ω"}, {0x0390, "ι"}, {0x03AA, "Ι"}, {0x03AB, "Υ"}, {0x03AC, "α"}, {0x03AD, "ε"}, {0x03AE, "η"},
    {0x03AF, "ι"}, {0x03B0, "υ"}, {0x03CA, "ι"}, {0x03CB, "υ"}, {0x03CC, "ο"}, {0x03CD, "υ"}, {0x03CE, "ω"},
    {0x0400, "Е"}, {0x040C, "К"}, {0x040D, "И"}, {0x040E, "У"}, {0x040F, "Дж"}, {0x0450, "е"}, {0x045C, "к"},
    {0x045D, "и"}, {0x045E, "у"}, {0x045F, "дж"}, {0x0492, "Г"}, {0x0493, "г"}, {0x049A, "К"}, {0x049B, "к"},
    {0x04A2, "Н"}, {0x04A3, "н"}, {0x04AA, "С"}, {0x04AB, "с"}, {0x04AE, "У"}, {0x04AF, "у"}, {0x04B0, "У"},
    {0x04B1, "у"}, {0x04B2, "Х"}, {0x04B3, "х"}, {0x04B6, "Ч"}, {0x04B7, "ч"}, {0x04BA, "Х"}, {0x04BB, "х"},
    {0x04C0, "І"}, {0x04D0, "А"}, {0x04D1, "а"}, {0x04D6, "Е"}, {0x04D7, "е"}, {0x04D8, "А"}, {0x04D9, "а"},
    {0x04E2, "И"}, {0x04E3, "и"}, {0x04E8, "О"}, {0x04E9, "о"}, {0x04EE, "У"}, {0x04EF, "у"}, {0x04F2, "У"},
    {0x04F3, "у"}, {0x1E00, "A"}, {0x1E01, "a"}, {0x1E02, "B"}, {0x1E03, "b"}, {0x1E04, "B"}, {0x1E05, "b"},
    {0x1E06, "B"}, {0x1E07, "b"}, {0x1E08, "C"}, {0x1E09, "c"}, {0x1E0A, "D"}, {0x1E0B, "d"}, {0x1E0C, "D"},
    {0x1E0D, "d"}, {0x1E0E, "D"}, {0x1E0F, "d"}, {0x1E10, "D"}, {0x1E11, "d"}, {0x1E12, "D"}, {0x1E13, "d"},
    {0x1E14, "E"}, {0x1E15, "e"}, {0x1E16, "E"}, {0x1E17, "e"}, {0x1E18, "E"}, {0x1E19, "e"}, {0x1E1A, "E"},
    {0x1E1B, "e"}, {0x1E1C, "E"}, {0x1E1D, "e"}, {0x1E1E, "F"}, {0x1E1F, "f"}, {0x1E20, "G"}, {0x1E21, "g"},
    {0x1E22, "H"}, {0x1E23, "h"}, {0x1E24, "H"}, {0x1E25, "h"}, {0x1E26, "H"}, {0x1E27, "h"}, {0x1E28, "H"},
    {0x1E29, "h"}, {0x1E2A, "H"}, {0x1E2B, "h"}, {0x1E2C, "I"}, {0x1E2D, "i"}, {0x1E2E, "I"}, {0x1E2F, "i"},
    {0x1E30, "K"}, {0x1E31, "k"}, {0x1E32, "K"}, {0x1E33, "k"}, {0x1E34, "K"}, {0x1E35, "k"}, {0x1E36, "L"},
    {0x1E37, "l"}, {0x1E38, "L"}, {0x1E39, "l"}, {0x1E3A, "L"}, {0x1E3B, "l"}, {0x1E3C, "L"}, {0x1E3D, "l"},
    {0x1E3E, "M"}, {0x1E3F, "m"}, {0x1E40, "M"}, {0x1E41, "m"}, {0x1E42, "M"}, {0x1E43, "m"}, {0x1E44, "N"},
    {0x1E45, "n"}, {0x1E46, "N"}, {0x1E47, "n"}, {0x1E48, "N"}, {0x1E49, "n"}, {0x1E4A, "N"}, {0x1E4B, "n"},
    {0x1E4C, "O"}, {0x1E4D, "o"}, {0x1E4E, "O"}, {0x1E4F, "o"}, {0x1E50, "O"}, {0x1E51, "o"}, {0x1E52, "O"},
    {0x1E53, "o"}, {0x1E54, "P"}, {0x1E55, "p"}, {0x1E56, "P"}, {0x1E57, "p"}, {0x1E58, "R"}, {0x1E59, "r"},
    {0x1E5A, "R"}, {0x1E5B, "r"}, {0x1E5C, "R"}, {0x1E5D, "r"}, {0x1E5E, "R"}, {0x1E5F, "r"}, {0x1E60, "S"},
    {0x1E61, "s"}, {0x1E62, "S"}, {0x1E63, "s"}, {0x1E64, "S"}, {0x1E65, "s"}, {0x1E66, "S"}, {0x1E67, "s"},
    {0x1E68, "S"}, {0x1E69, "s"}, {0x1E6A, "T"}, {0x1E6B, "t"}, {0x1E6C, "T"}, {0x1E6D, "t"}, {0x1E6E, "T"},
    {0x1E6F, "t"}, {0x1E70, "T"}, {0x1E71, "t"}, {0x1E72, "U"}, {0x1E73, "u"}, {0x1E74, "U"}, {0x1E75, "u"},
    {0x1E76, "U"}, {0x1E77, "u"}, {0x1E78, "U"}, {0x1E79, "u"}, {0x1E7A, "U"}, {0x1E7B, "u"}, {0x1E7C, "V"},
    {0x1E7D, "v"}, {0x1E7E, "V"}, {0x1E7F, "v"}, {0x1E80, "W"}, {0x1E81, "w"}, {0x1E82, "W"}, {0x1E83, "w"},
    {0x1E84, "W"}, {0x1E85, "w"}, {0x1E86, "W"}, {0x1E87, "w"}, {0x1E88, "W"}, {0x1E89, "w"}, {0x1E8A, "X"},
    {0x1E8B, "x"}, {0x1E8C, "X"}, {0x1E8D, "x"}, {0x1E8E, "Y"}, {0x1E8F, "y"}, {0x1E90, "Z"}, {0x1E91, "z"},
    {0x1E92, "Z"}, {0x1E93, "z"}, {0x1E94, "Z"}, {0x1E95, "z"}, {0x1E96, "h"}, {0x1E97, "t"}, {0x1E98, "w"},
    {0x1E99, "y"}, {0x1E9E, "SS"}, {0x1EA0, "A"}, {0x1EA1, "a"}, {0x1EA2, "A"}, {0x1EA3, "a"}, {0x1EA4, "A"},
    {0x1EA5, "a"}, {0x1EA6, "A"}, {0x1EA7, "a"}, {0x1EA8, "A"}, {0x1EA9, "a"}, {0x1EAA, "A"}, {0x1EAB, "a"},
    {0x1EAC, "A"}, {0x1EAD, "a"}, {0x1EAE, "A"}, {0x1EAF, "a"}, {0x1EB0, "A"}, {0x1EB1, "a"}, {0x1EB2, "A"},
    {0x1EB3, "a"}, {0x1EB4, "A"}, {0x1EB5, "a"}, {0x1EB6, "A"}, {0x1EB7, "a"}, {0x1EB8, "E"}, {0x1EB9, "e"},
    {0x1EBA, "E"}, {0x1EBB, "e"}, {0x1EBC, "E"}, {0x1EBD, "e"}, {0x1EBE, "E"}, {0x1EBF, "e"}, {0x1EC0, "E"},
    {0x1EC1, "e"}, {0x1EC2, "E"}, {0x1EC3, "e"}, {0x1EC4, "E"}, {0x1EC5, "e"}, {0x1EC6, "E"}, {0x1EC7, "e"},
    {0x1EC8, "I"}, {0x1EC9, "i"}, {0x1ECA, "I"}, {0x1ECB, "i"}, {0x1ECC, "O"}, {0x1ECD, "o"}, {0x1ECE, "O"},
    {0x1ECF, "o"}, {0x1ED0, "O"}, {0x1ED1, "o"}, {0x1ED2, "O"}, {0x1ED3, "o"}, {0x1ED4, "O"}, {0x1ED5, "o"},
    {0x1ED6, "O"}, {0x1ED7, "o"}, {0x1ED8, "O"}, {0x1ED9, "o"}, {0x1EDA, "O"}, {0x1EDB, "o"}, {0x1EDC, "O"},
    {0x1EDD, "o"}, {0x1EDE, "O"}, {0x1EDF, "o"}, {0x1EE0, "O"}, {0x1EE1, "o"}, {0x1EE2, "O"}, {0x1EE3, "o"},
    {0x1EE4, "U"}, {0x1EE5, "u"}, {0x1EE6, "U"}, {0x1EE7, "u"}, {0x1EE8, "U"}, {0x1EE9, "u"}, {0x1EEA, "U"},
    {0x1EEB, "u"}, {0x1EEC, "U"}, {0x1EED, "u"}, {0x1EEE, "U"}, {0x1EEF, "u"}, {0x1EF0, "U"}, {0x1EF1, "u"},
    {0x1EF2, "Y"}, {0x1EF3, "y"}, {0x1EF4, "Y"}, {0x1EF5, "y"}, {0x1EF6, "Y"}, {0x1EF7, "y"}, {0x1EF8, "Y"},
    {0x1EF9, "y"}, {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "—"}, {0x2016, "||"}, {0x201B, "'"},
    {0x201F, "\""}, {0x2026, "..."}, {0x2027, "·"}, {0x2032, "'"}, {0x2033, "\""}, {0x2035, "'"}, {0x2039, "<"},
    {0x2044, "/"}, {0x20A9, "KRW"}, {0x20AA, "ILS"}, {0x20B4, "грн"}, {0x20B8, "тг"}, {0x20B9, "Rs"},
    {0x20BD, "руб."}, {0x2122, "TM"}, {0x2212, "-"}, {0x2215, "/"}, {0x2217, "*"}, {0x2219, "·"}, {0x223C, "~"},
    {0x226A, "<<"}, {0x226B, ">>"}, {0x2308, "["}, {0x2309, "]"}, {0x230A, "["}, {0x230B, "]"}, {0x2329, "<"},
    {0x232A, ">"}, {0x2500, "-"}, {0x2502, "|"}, {0x25AA, "•"}, {0x25CF, "•"}, {0x25E6, "•"}, {0x2713, "+"},
    {0x2714, "+"}, {0x2717, "x"}, {0x2718, "x"}, {0x27E8, "<"}, {0x27E9, ">"}, {0x3000, " "},
};


// Adds a pair once, in order of first appearance. Both halves are compared, so one sign drawn in
// two ways would get two entries.
void note(std::vector<std::pair<std::string, std::string>>& list, const std::string& what, const std::string& as)
{
    const std::pair<std::string, std::string> entry{what, as};
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Keeps the list free of repeats: é met three times in a task's texts is one entry.
void add(std::vector<char32_t>& list, char32_t c)
{
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

// Unlike note, this compares the character alone, and the first form recorded stays. The form
// comes from the fixed table, so a later call for the same character would bring nothing new.
void addReplaced(TextCheck& check, char32_t c, const std::string& form)
{
    for (const auto& r : check.replaced)
        if (r.first == c) return;
    check.replaced.push_back({c, form});
}

// A pair of # (our escapes for the sign included) drops the blanks and
// braces between its two signs when drawn: there they are written as hard
// blanks and round brackets.
std::string guardedRootPairs(const std::string& m, TextCheck& check)
{
    std::string out;
    out.reserve(m.size());
    // A # that no later # closes drops nothing.
    const std::size_t signs = static_cast<std::size_t>(std::count(m.begin(), m.end(), '#'));
    // Offset of the last # that closes a pair. Signs pair off from the left, so with an odd count
    // the last one is left over: "#a b# c #" has three, 3 - 3 % 2 = 2, and the second stands at
    // offset 4. With fewer than two signs this is 0, and no # can lie before it.
    const std::size_t lastClosing = signs < 2 ? 0 : [&] {
        std::size_t seen = 0, at = 0;
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i] == '#' && ++seen == signs - signs % 2) at = i;
        return at;
    }();
    bool inside = false;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        // Each # flips the state, but only a sign before lastClosing may open a pair. In "#a b# c
        // #" the sign at 0 opens, the one at 4 closes and the one at 8 stays outside, which gives
        // "#a_b# c #". The sign itself is copied at the end of the loop.
        if (c == '#') inside = !inside && i < lastClosing;
        if (inside && c == ' ') {
            out += '_';
            continue;
        }
        // An escaped brace is two bytes, the grave accent and the brace. The length test keeps an
        // accent at the very end of the text from looking past it. A brace without the accent is
        // copied unchanged.
        if (inside && c == '`' && i + 1 < m.size() && (m[i + 1] == '{' || m[i + 1] == '}')) {
            note(check.shownAs, std::string(1, m[i + 1]), m[i + 1] == '{' ? "(" : ")");
            out += m[i + 1] == '{' ? '(' : ')';
            // Steps over the brace, so that the two bytes become one round bracket: "#`{x`}#"
            // turns into "#(x)#".
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// The common part of checkedMarkup and checkedPlain, which differ in write: it takes a form from
// the table and returns it as it must stand in that kind of text, or nothing when it cannot stand
// there. A character that cannot be shown stays in the returned text, so the caller has to look at
// check.missing before using the result.
template <class Write>
std::string resolved(const std::string& text, TextCheck& check, Write write)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // nextCodePoint moves i past the character; this keeps its first byte for the copy further
        // down.
        const std::size_t at = i;
        char32_t c = nextCodePoint(text, i);
        // Tested before the general range, since this code lies inside it. The grave accent gets
        // its substitute whether or not check.replace is set, and so never counts as missing.
        if (c == kUnshownBase + 0x60) {
            note(check.shownAs, "`", "‘");
            out += "‘";
            continue;
        }
        // The 256 codes from kUnshownBase on each carry one Windows-1251 byte as their offset.
        const bool unshown = c >= kUnshownBase && c < kUnshownBase + 0x100;
        // From here on c is the real character, as the table and the lists need it: offset 0xA1 is
        // Ў, U+040E, whose form is "У".
        if (unshown) c = cp1251::toUnicode(static_cast<unsigned char>(c - kUnshownBase));
        // The unshown flag matters here: the code page does have such a character, so without the
        // flag it would be copied as if it could be drawn. What passes is copied byte for byte
        // from the source.
        if (!unshown && c != 0xFFFD && cp1251::fromUnicode(c) >= 0) {
            out.append(text, at, i - at);
            continue;
        }
        // U+FFFD is Unicode's replacement character and tells nothing of what stood there, so it
        // gets no form and ends up among the missing.
        const auto form = c == 0xFFFD ? std::nullopt : nearestForm(c);
        const auto written = form ? write(*form) : std::nullopt;
        // Takes both the wish to replace and a form that can be written. With replace off, é is
        // listed as missing and stays in the text; with it on, its form "e" is used.
        if (check.replace && written) {
            // The record keeps the plain form for the reader, while the text gets the written one.
            addReplaced(check, c, *form);
            out += *written;
        } else {
            add(check.missing, c);
            // Written from c and not copied from the source: for an unshown byte this puts in the
            // character it carries.
            cp1251::appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

std::optional<std::string> nearestForm(char32_t c)
{
    const auto* end = std::end(kNearest);
    // lower_bound gives the first row not below c, which need not be equal to it: U+00A4 has no
    // row and lands on U+00A5, hence the comparison that follows. A character above U+3000 gives
    // end, which must be ruled out before it is read.
    const auto* it = std::lower_bound(std::begin(kNearest), end, c, [](const NearestForm& n, char32_t v) { return n.c < v; });
    if (it == end || it->c != c) return std::nullopt;
    return std::string(it->form);
}

// The pair step is an argument, so it has finished before resolved begins, and resolved already
// sees the hard blanks and round brackets. Table forms are plain text and therefore go through
// markupFromPlain before they join the mark-up.
std::string checkedMarkup(const std::string& markup, TextCheck& check)
{
    return resolved(guardedRootPairs(markup, check), check, [](const std::string& form) -> std::optional<std::string> {
        return markupFromPlain(form);
    });
}

// There is no pair step here, because a # in plain text drops nothing: blanks and braces stay as
// typed.
std::string checkedPlain(const std::string& plain, TextCheck& check)
{
    return resolved(plain, check, [](const std::string& form) -> std::optional<std::string> {
        bool lossless = true;
        // A trial conversion: its result is dropped and only the flag counts. The form of ώ is
        // "ω", which Windows-1251 lacks, so nothing is returned and ώ goes to the missing
        // characters.
        cp1251::fromUtf8(form, &lossless);
        if (!lossless) return std::nullopt;
        return form;
    });
}

// text_ is a view and not a copy, so the file's text must outlive this object. starts_ holds the
// offset at which each line begins, line n at index n - 1, and has one entry even for an empty
// text.
FileLines::FileLines(std::string_view text) : text_(text)
{
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps onto the \n of a Windows line end, so that the two bytes end one line. "a\r\nb\rc"
        // gives the starts 0, 3 and 5.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n' || text[i] == '\r') starts_.push_back(i + 1);
    }
}

// Both bounds are included and are cut to the lines that exist, so a range outside the file gives
// an empty list. Places come in reading order.
std::vector<FilePlace> FileLines::placesOf(char32_t c, int from, int to) const
{
    std::vector<FilePlace> places;
    for (int line = std::max(from, 1); line <= to && line <= static_cast<int>(starts_.size()); ++line) {
        const std::size_t begin = starts_[static_cast<std::size_t>(line - 1)];
        // The last line has no next start and runs to the end of the text. The slice includes the
        // line break, which comes after the line's characters and so shifts no column.
        const std::size_t end = line < static_cast<int>(starts_.size()) ? starts_[static_cast<std::size_t>(line)] : text_.size();
        const std::string_view s = text_.substr(begin, end - begin);
        int column = 0;
        for (std::size_t i = 0; i < s.size();) {
            // A column is one character, not one byte, and an entity counts as one too: in
            // "é&eacute;x" the x is in column 3.
            ++column;
            if (s[i] == '&') {
                // An entity, or one written inside escaped HTML (&amp;eacute;).
                std::string piece(s.substr(i, 24));
                // Bytes taken out of piece that i must still pass in the file. "&amp;eacute;"
                // loses "amp;" and becomes "&eacute;", 8 bytes long; i then moves by 8 + 4 = 12,
                // the full length as written.
                std::size_t extra = 0;
                if (piece.rfind("&amp;", 0) == 0) piece.erase(1, 4), extra = 4;
                // A length of 0 means that no entity starts here, and the & is then read below as
                // a character of its own.
                const auto [ch, length] = htmlEntityAt(piece, 0);
                if (length != 0) {
                    if (ch == c) places.push_back({line, column});
                    i += length + extra;
                    continue;
                }
            }
            if (nextCodePoint(s, i) == c) places.push_back({line, column});
        }
    }
    return places;
}

std::string characterName(char32_t c)
{
    std::string shown;
    cp1251::appendUtf8(shown, c);
    // Room for "U+", at most eight hexadecimal digits and the closing zero. Short codes are padded
    // to four digits, as in U+00E9, and longer ones keep all theirs, as in U+1F600.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "\"" + shown + "\" (" + code + ")";
}

} // namespace kit
