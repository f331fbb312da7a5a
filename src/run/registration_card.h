// The rules of the registration card: what the typed name field lets
// through key by key, the pupil's name made from a line of a class list,
// when the card lets the run start, and the class as it is recorded.
#pragma once
#include "core/text.h"
#include <array>
#include <optional>
#include <string_view>

// The longest name the field holds: from 23 characters on only Backspace is taken.
constexpr std::size_t kCardNameLength = 23;
// A name of fewer characters cannot start the run.
constexpr std::size_t kCardNameMinimum = 4;

constexpr int kClassNumbers = 12;
// The class letters after the blank entry (no letter), cp1251.
std::array<Text, 5> classLetters();

// One key pressed in the name field: a character (cp1251 code), Backspace or Enter.
struct NameKey {
    enum class Kind { Character, Backspace, Enter };
    Kind kind = Kind::Character;
    unsigned char code = 0;

    static NameKey character(unsigned char code) { return {Kind::Character, code}; }
    static NameKey backspace() { return {Kind::Backspace, 0}; }
    static NameKey enter() { return {Kind::Enter, 0}; }
};

// Why a key was refused; in the order the field applies its rules.
enum class NameRefusal {
    None,
    SeparatorFirst,    // a blank or "." into the empty field
    BlankAfterBlank,
    FieldFull,         // the text already holds more than 22 characters
    ThirdSeparator,    // a blank once two separators stand together
    Enter,             // Enter is swallowed
    NotACharacter,     // control codes and bytes that are no character
};

struct NameKeyOutcome {
    NameRefusal refusal = NameRefusal::None;
    Text text; // the field's text after the key (unchanged when refused)
    bool accepted() const { return refusal == NameRefusal::None; }
};

// The field's text after the key is pressed at its end. A small letter at
// the start or after a blank or a dot becomes its capital.
NameKeyOutcome pressNameKey(TextView text, NameKey key);

// The text typed character by character; stops at the first refused key.
struct TypedName {
    Text text;
    NameRefusal refusal = NameRefusal::None;
    std::size_t refusedAt = 0; // 0-based position in the typed characters
};
TypedName typeName(TextView characters);

// A text the field can hold: typing it gives it back unchanged.
bool nameFieldCanHold(TextView text);

// A name long enough to start the run.
bool cardNameComplete(TextView name);

// "Петренко Іван Іванович" -> "Петренко І.І.", "Коваль Олена" -> "Коваль О.".
Text pupilNameFromLine(TextView line);

// The class as recorded with the run: "10-А", "7" without a letter, empty
// without a number. Nothing when number or letter is not one the card offers.
std::optional<Text> cardClassText(int number, TextView letter);

// What a refusal means, for messages of the kit.
std::string_view refusalText(NameRefusal refusal);
