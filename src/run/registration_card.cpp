/*
 * Applies the typing rules of the name field and builds the name and class texts of the card.
 * pressNameKey judges one key against the text so far and returns either the new text or the old
 * one with a reason; typeName feeds it a whole string, and nameFieldCanHold uses that to test a
 * finished name. No state is kept between calls, so the caller carries the text on. Texts are
 * cp1251, one byte to a character, which is why lengths and positions count bytes.
 */
#include "run/registration_card.h"
#include "core/cp1251.h"

namespace {

bool isSeparator(char c) { return c == ' ' || c == '.'; }

bool holdsTwoSeparators(TextView text)
{
    // Looks through the whole text, not just its end: once a dot and a blank stand together, as in
    // "A. B", a later blank is refused wherever typing has got to.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (isSeparator(text[i - 1]) && isSeparator(text[i])) return true;
    return false;
}

// Control codes, DEL and the one byte cp1251 leaves undefined.
bool isCharacter(unsigned char code) { return code >= 0x20 && code != 0x7F && code != 0x98; }

// The capital of a small Cyrillic letter; other codes stay.
unsigned char capital(unsigned char code)
{
    // Codes 224 to 255 have their capitals 32 lower, so 224 gives 192; the letters below lie
    // outside that block.
    if (code >= 224) return static_cast<unsigned char>(code - 32);
    switch (code) {
    case 0xB3: return 0xB2; // і
    case 0xBA: return 0xAA; // є
    case 0xBF: return 0xAF; // ї
    case 0xB4: return 0xA5; // ґ
    default: return code;
    }
}

NameKeyOutcome refused(TextView text, NameRefusal why) { return {why, Text(text)}; }

// The first letter of each word after the first, as initials with dots.
void appendInitial(Text& name, TextView word)
{
    if (word.empty()) return;
    name.push_back(word.front());
    name.push_back('.');
}

} // namespace

std::array<Text, 5> classLetters()
{
    return {cpText("А"), cpText("Б"), cpText("В"), cpText("Г"), cpText("Д")};
}

NameKeyOutcome pressNameKey(TextView text, NameKey key)
{
    if (key.kind == NameKey::Kind::Backspace)
        return {NameRefusal::None, Text(text.substr(0, text.empty() ? 0 : text.size() - 1))};
    const unsigned char c = key.code;
    const bool blank = key.kind == NameKey::Kind::Character && c == ' ';
    const bool separator = key.kind == NameKey::Kind::Character && isSeparator(static_cast<char>(c));
    // This test must stay ahead of the next one, which calls back() on the text: a blank on an
    // empty field has already left here.
    if (separator && text.empty()) return refused(text, NameRefusal::SeparatorFirst);
    if (blank && text.back() == ' ') return refused(text, NameRefusal::BlankAfterBlank);
    if (text.size() >= kCardNameLength) return refused(text, NameRefusal::FieldFull);
    if (blank && holdsTwoSeparators(text)) return refused(text, NameRefusal::ThirdSeparator);
    if (key.kind == NameKey::Kind::Enter) return refused(text, NameRefusal::Enter);
    if (!isCharacter(c)) return refused(text, NameRefusal::NotACharacter);
    Text out(text);
    const bool wordStart = text.empty() || isSeparator(text.back());
    out.push_back(static_cast<char>(wordStart ? capital(c) : c));
    return {NameRefusal::None, out};
}

TypedName typeName(TextView characters)
{
    TypedName typed;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        NameKeyOutcome o = pressNameKey(typed.text, NameKey::character(static_cast<unsigned char>(characters[i])));
        if (!o.accepted()) {
            typed.refusal = o.refusal;
            typed.refusedAt = i;
            return typed;
        }
        typed.text = std::move(o.text);
    }
    return typed;
}

bool nameFieldCanHold(TextView text)
{
    // Accepted keys are not enough: a small first letter is typed as a capital, so the text comes
    // back changed and the answer is false.
    const TypedName typed = typeName(text);
    return typed.refusal == NameRefusal::None && typed.text == text;
}

bool cardNameComplete(TextView name) { return name.size() >= kCardNameMinimum; }

Text pupilNameFromLine(TextView line)
{
    std::array<TextView, 3> words{};
    std::size_t found = 0, i = 0;
    while (found < words.size() && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words[found++] = line.substr(start, i - start);
    }
    // "Abc def ghi jkl" gives "Abc d.g.": the fourth word is dropped and initials keep their case.
    // A line of blanks gives an empty name.
    Text name(words[0]);
    if (words[1].empty()) return name;
    name.push_back(' ');
    appendInitial(name, words[1]);
    appendInitial(name, words[2]);
    return name;
}

std::optional<Text> cardClassText(int number, TextView letter)
{
    if (number < 0 || number > kClassNumbers) return std::nullopt;
    if (!letter.empty()) {
        bool known = false;
        for (const Text& l : classLetters()) known = known || l == letter;
        if (!known) return std::nullopt;
    }
    // Number 0 means no class and gives an empty text, but an unknown letter has been refused
    // before this.
    if (number == 0) return Text();
    Text text = std::to_string(number);
    if (!letter.empty()) text += "-" + Text(letter);
    return text;
}

std::string_view refusalText(NameRefusal refusal)
{
    switch (refusal) {
    case NameRefusal::None: return "";
    case NameRefusal::SeparatorFirst: return "a name cannot begin with a blank or a dot";
    case NameRefusal::BlankAfterBlank: return "two blanks cannot stand together";
    case NameRefusal::FieldFull: return "the field holds 23 characters";
    case NameRefusal::ThirdSeparator: return "no blank after two separators in a row";
    case NameRefusal::Enter: return "Enter is not taken";
    case NameRefusal::NotACharacter: return "not a character of the name";
    }
    return "";
}
