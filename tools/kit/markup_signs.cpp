/*
 * Translates between signs and the letters that stand for them after the escape character, and
 * decodes UTF-8 one character at a time. Both directions search the same table, so a new sign
 * needs one new entry. escapeLetterAt uses the decoder to cut out one letter, which signOfEscape
 * can then look up.
 */
#include "kit/markup_signs.h"

namespace kit {
namespace {

// A sign and the letter after the escape character that shows it: the
// letter's code page byte is the sign's place in the symbol typeface.
struct EscapedSign {
    char32_t shown;
    const char* written;
};

// The letters are UTF-8 strings and may take two bytes, so they are compared as text. The searches
// run from the top and the first match wins.
constexpr EscapedSign kSigns[] = {
    {U'α', "a"}, {U'β', "b"}, {U'χ', "c"}, {U'δ', "d"}, {U'ε', "e"}, {U'φ', "f"}, {U'γ', "g"},
    {U'η', "h"}, {U'ι', "i"}, {U'ϕ', "j"}, {U'κ', "k"}, {U'λ', "l"}, {U'μ', "m"}, {U'ν', "n"},
    {U'ο', "o"}, {U'π', "p"}, {U'θ', "q"}, {U'ρ', "r"}, {U'σ', "s"}, {U'τ', "t"}, {U'υ', "u"},
    {U'ϖ', "v"}, {U'ω', "w"}, {U'ξ', "x"}, {U'ψ', "y"}, {U'ζ', "z"}, {U'ς', "V"}, {U'ϑ', "J"},
    {U'Α', "A"}, {U'Β', "B"}, {U'Χ', "C"}, {U'Δ', "D"}, {U'Ε', "E"}, {U'Φ', "F"}, {U'Γ', "G"},
    {U'Η', "H"}, {U'Ι', "I"}, {U'Κ', "K"}, {U'Λ', "L"}, {U'Μ', "M"}, {U'Ν', "N"}, {U'Ο', "O"},
    {U'Π', "P"}, {U'Θ', "Q"}, {U'Ρ', "R"}, {U'Σ', "S"}, {U'Τ', "T"}, {U'Υ', "U"}, {U'Ω', "W"},
    {U'Ξ', "X"}, {U'Ψ', "Y"}, {U'Ζ', "Z"},
    {U'∀', "\""}, {U'∃', "$"}, {U'∋', "'"}, {U'∗', "*"}, {U'−', "-"}, {U'≅', "@"}, {U'∴', "\\"},
    {U'⊥', "^"},
    {U'≈', "й"}, {U'←', "к"}, {U'↑', "л"}, {U'→', "м"}, {U'↓', "н"}, {U'↔', "о"}, {U'∞', "р"},
    {U'♥', "п"}, {U'′', "ў"}, {U'″', "І"}, {U'×', "ґ"}, {U'∝', "µ"}, {U'∂', "¶"}, {U'÷', "ё"},
    {U'≠', "№"}, {U'≡', "є"}, {U'ℵ', "А"}, {U'⊗', "Д"}, {U'⊕', "Е"}, {U'∅', "Ж"}, {U'∩', "З"},
    {U'∪', "И"}, {U'⊃', "Й"}, {U'⊇', "К"}, {U'⊄', "Л"}, {U'⊂', "М"}, {U'⊆', "Н"}, {U'∈', "О"},
    {U'∉', "П"}, {U'∠', "Р"}, {U'∇', "С"}, {U'∏', "Х"}, {U'√', "Ц"}, {U'⋅', "Ч"}, {U'∧', "Щ"},
    {U'∨', "Ъ"}, {U'⇔', "Ы"}, {U'⇐', "Ь"}, {U'⇑', "Э"}, {U'⇒', "Ю"}, {U'⇓', "Я"}, {U'◊', "а"},
    {U'∑', "е"}, {U'∫', "т"}, {U'ƒ', "¦"}, {U'♣', "§"}, {U'♦', "Ё"}, {U'♠', "©"},
};

} // namespace

// Needs i < s.size(), as the first byte is read unchecked.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte tells how many bytes follow; -1 marks a byte that can't start a character.
    const int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // A bad or cut-off sequence costs one byte, so the walk moves on and reads the next byte
    // afresh.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For C2 B6 extra is 1, the mask 1F leaves 02, and adding
    // the low six bits of B6 gives B6, the sign ¶.
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

const char* escapeOfSign(char32_t sign)
{
    for (const auto& s : kSigns)
        if (s.shown == sign) return s.written;
    return nullptr;
}

char32_t signOfEscape(std::string_view letter)
{
    for (const auto& s : kSigns)
        if (letter == s.written) return s.shown;
    return 0;
}

std::string_view escapeLetterAt(std::string_view markup, std::size_t at)
{
    // Past the end there is no letter, and the empty view matches no sign.
    if (at >= markup.size()) return {};
    std::size_t end = at;
    nextCodePoint(markup, end);
    return markup.substr(at, end - at);
}

} // namespace kit
