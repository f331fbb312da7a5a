/*
 * Converts between cp1251 bytes and UTF-8 by way of single Unicode characters, and folds letter
 * case directly on the bytes. toUtf8 runs each byte through toUnicode and appendUtf8; fromUtf8
 * runs nextUtf8 and fromUnicode the other way. The ASCII half and the main Cyrillic run are
 * computed, the rest is looked up in one table that serves both directions. One byte is one
 * character here, so changing case keeps a text's length.
 */
#include "core/cp1251.h"

namespace cp1251 {
namespace {

// Characters of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char32_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};


// Decodes one UTF-8 sequence at i; a malformed byte yields U+FFFD and moves on by one.
char32_t nextUtf8(std::string_view s, std::size_t& i)
{
    // The caller must pass i below the size. The bytes D0 90 give 0x10 from the lead and 0x10 from
    // the continuation, together U+0410.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; c = b0 & 0x07; }
    else { ++i; return 0xFFFD; }
    // The sequence must end inside the text, or the loop below would read past it.
    if (i + extra >= s.size()) { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Stepping over just the lead byte lets decoding resume at the next one, which may begin a
        // valid character.
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

} // namespace

void appendUtf8(std::string& out, char32_t c)
{
    // The ranges choose one to four bytes. U+0410 falls in the second and becomes D0 90.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char32_t toUnicode(unsigned char byte)
{
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kHigh[byte - 0x80];
}

int fromUnicode(char32_t ch)
{
    if (ch < 0x80) return static_cast<int>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<int>(ch - 0x0410 + 0xC0);
    // A linear search of the same table that toUnicode indexes keeps the two directions in
    // agreement.
    for (int k = 0; k < 64; ++k)
        if (kHigh[k] == ch) return 0x80 + k;
    return -1;
}

std::string toUtf8(TextView text)
{
    std::string out;
    // Two bytes per character suit Cyrillic text; characters that need three make the string grow.
    out.reserve(text.size() * 2);
    for (char c : text)
        appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

Text fromUtf8(std::string_view utf8, bool* lossless)
{
    Text out;
    out.reserve(utf8.size());
    bool all = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const int b = fromUnicode(nextUtf8(utf8, i));
        // A malformed sequence arrives as U+FFFD, which has no byte either, so it also becomes '?'
        // and clears the flag.
        if (b < 0) { all = false; out.push_back('?'); }
        else out.push_back(static_cast<char>(b));
    }
    if (lossless) *lossless = all;
    return out;
}

unsigned char lower(unsigned char b)
{
    if (b >= 'A' && b <= 'Z') return b + 32;
    // The main Cyrillic capitals stand 32 below their small letters, as in ASCII. The letters in
    // the switch have no common distance and are paired one by one.
    if (b >= 0xC0 && b <= 0xDF) return b + 32;
    switch (b) {
    case 0xA8: return 0xB8; // Ё
    case 0xAA: return 0xBA; // Є
    case 0xAF: return 0xBF; // Ї
    case 0xB2: return 0xB3; // І
    case 0xA5: return 0xB4; // Ґ
    case 0xA1: return 0xA2; // Ў
    case 0x80: return 0x90; // Ђ
    case 0x81: return 0x83; // Ѓ
    case 0x8A: return 0x9A; // Љ
    case 0x8C: return 0x9C; // Њ
    case 0x8D: return 0x9D; // Ќ
    case 0x8E: return 0x9E; // Ћ
    case 0x8F: return 0x9F; // Џ
    case 0xA3: return 0xBC; // Ј
    case 0xBD: return 0xBE; // Ѕ
    default: return b;
    }
}

unsigned char upper(unsigned char b)
{
    if (b >= 'a' && b <= 'z') return b - 32;
    if (b >= 0xE0) return b - 32;
    // Finds the capital by trying lower() on the bytes 0x80..0xBF, so the pairs are kept in one
    // place. Skipping c == b passes over bytes that are their own lower case.
    for (int c = 0x80; c < 0xC0; ++c)
        if (c != b && lower(static_cast<unsigned char>(c)) == b) return static_cast<unsigned char>(c);
    return b;
}

Text lower(TextView text)
{
    Text out(text);
    for (char& c : out) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
    return out;
}

bool equalsIgnoreCase(TextView a, TextView b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace cp1251
