/*
 * Checks the rules for the name and class on the card with plain text, without a run or a screen.
 * A name is typed key by key, judged as a whole field or shortened from a class list line; a class
 * is put together from a number and a letter. The functions take the present text and return the
 * new one, so the cases need no order and share no state.
 */
#include "run/registration_card.h"
#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace {

// Turns results back to UTF-8, so they can be compared with the literals in the tables.
std::string utf8(const Text& t) { return cp1251::toUtf8(t); }

// One name typed into an empty field, with both the text left and the reason the typing ended.
struct TypingCase {
    const char* what;
    const char* typed;      // UTF-8, key by key
    const char* field;      // what the field holds then
    NameRefusal refusal;    // of the first refused key
};

TEST(RegistrationCard, TypingTheName)
{
    const TypingCase cases[] = {
        {"small letters become capitals at each word", "петренко іван", "Петренко Іван", NameRefusal::None},
        {"і, є, ї and ґ at a word's start", "ігор єва їжак ґудзь", "Ігор Єва Їжак Ґудзь", NameRefusal::None},
        {"after a dot", "коваль о.і.", "Коваль О.І.", NameRefusal::None},
        {"inside a word nothing changes", "ПеТРО", "ПеТРО", NameRefusal::None},
        {"a blank first", " Іван", "", NameRefusal::SeparatorFirst},
        {"a dot first", ".Іван", "", NameRefusal::SeparatorFirst},
        {"two blanks in a row", "Іван  Петренко", "Іван ", NameRefusal::BlankAfterBlank},
        {"the 24th character", "Абвгдежзийклмнопрстуфхцш", "Абвгдежзийклмнопрстуфхц", NameRefusal::FieldFull},
        {"a blank after two separators", "Коваль О. І. П", "Коваль О. І.", NameRefusal::ThirdSeparator},
        {"a blank once a dot and a blank stood together", "А. Б в", "А. Б", NameRefusal::ThirdSeparator},
        {"a control code", "Іва\tн", "Іва", NameRefusal::NotACharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Typing stops at the first refused key and later keys are not tried: "Іва", a tab and "н"
        // leave "Іва", not "Іван". The 24-letter case keeps its first 23.
        const TypedName typed = typeName(cpText(c.typed));
        EXPECT_EQ(utf8(typed.text), c.field);
        EXPECT_EQ(typed.refusal, c.refusal);
    }
}

TEST(RegistrationCard, BackspaceAndEnter)
{
    EXPECT_EQ(pressNameKey(cpText("Іван"), NameKey::backspace()).text, cpText("Іва"));
    // Backspace in an empty field is accepted and is no error.
    EXPECT_TRUE(pressNameKey("", NameKey::backspace()).accepted());
    const Text full(23, 'x');
    // A full field still takes Backspace.
    EXPECT_EQ(pressNameKey(full, NameKey::backspace()).text, Text(22, 'x'));
    // Enter is reported through the refusal value, but the text comes back unchanged, so a caller
    // can tell it from a bad key.
    const NameKeyOutcome enter = pressNameKey(cpText("Іван"), NameKey::enter());
    EXPECT_EQ(enter.refusal, NameRefusal::Enter);
    EXPECT_EQ(enter.text, cpText("Іван"));
}

TEST(RegistrationCard, WhatTheFieldCanHoldAndStartsTheRun)
{
    EXPECT_TRUE(nameFieldCanHold(cpText("Петренко І.")));
    // An empty field is allowed while typing though it cannot start the run: holding and being
    // complete are two separate questions.
    EXPECT_TRUE(nameFieldCanHold(""));
    EXPECT_FALSE(nameFieldCanHold(cpText("петренко")));
    EXPECT_FALSE(nameFieldCanHold(cpText(" Петренко")));
    EXPECT_FALSE(nameFieldCanHold(Text(24, 'x')));
    // Three characters are too few and four are enough.
    EXPECT_FALSE(cardNameComplete(cpText("Іва")));
    EXPECT_TRUE(cardNameComplete(cpText("Іван")));
}

TEST(RegistrationCard, NameFromAClassListLine)
{
    // The second and third words give the initials, a fourth is dropped, and double blanks count
    // as one gap. A single word stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"Петренко Іван Іванович", "Петренко І.І."},
        {"Коваль Олена", "Коваль О."},
        {"Коваль  Олена  Петрівна  Друга", "Коваль О.П."},
        {"Шевчук", "Шевчук"},
    };
    for (const auto& [line, name] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(utf8(pupilNameFromLine(cpText(line))), name);
    }
}

TEST(RegistrationCard, TheClassAsRecorded)
{
    EXPECT_EQ(cardClassText(10, cpText("А")), cpText("10-А"));
    EXPECT_EQ(cardClassText(7, ""), Text("7"));
    // No class chosen is a valid empty text, while nullopt means that the number or letter is
    // refused. Callers must keep the two apart.
    EXPECT_EQ(cardClassText(0, ""), Text());
    EXPECT_EQ(cardClassText(13, ""), std::nullopt);
    EXPECT_EQ(cardClassText(5, cpText("Е")), std::nullopt);
}

} // namespace
