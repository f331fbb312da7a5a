/*
 * Checks that a key press gives the letter of the language chosen in the program, whatever text
 * the system attached to it. The translator is tried first with bare keycodes and levels, then
 * with Qt key events, from which it has to read the keycode and modifiers itself. The filter is
 * then put on a real line edit, where it asks for the language in force, replaces the typed text,
 * and lets a check refuse the result.
 */
#include "platform/keyboard_language_filter.h"
#include "platform/keyboard_translator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// X11 keycodes (evdev + 8) of the US layout's keys.
constexpr quint32 kQ = 24, kS = 39, kBracketRight = 35, kApostrophe = 48, kBackslash = 51, kDigit1 = 10;
// Qt has no keyboard modifier for Caps Lock, so it has to be read from this bit of the native
// state.
constexpr quint32 kX11Lock = 0x2;

QKeyEvent keyOf(quint32 keycode, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                quint32 native = 0)
{
    // The Qt key is Key_Q whatever the keycode, so a translator that went by it would fail for the
    // other keys.
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Q, modifiers, keycode, 0, native, text);
}

struct KeyCase {
    const char* what;
    InputLanguage language;
    quint32 keycode;
    // The first flag is Shift, the second Caps Lock; {} means neither.
    KeyLevel level;
    const char* text; // UTF-8
};

TEST(KeyboardTranslator, TheKeyOfALatinLetterTypesTheLanguageChosen)
{
    KeyboardTranslator translator;
    ASSERT_TRUE(translator.available(InputLanguage::Ukrainian));
    const KeyCase cases[] = {
        {"q in Ukrainian", InputLanguage::Ukrainian, kQ, {}, "й"},
        {"Shift gives the capital", InputLanguage::Ukrainian, kQ, {true, false, false}, "Й"},
        {"so does Caps Lock", InputLanguage::Ukrainian, kQ, {false, true, false}, "Й"},
        {"Shift under Caps Lock gives the small letter", InputLanguage::Ukrainian, kQ, {true, true, false}, "й"},
        {"s in Ukrainian", InputLanguage::Ukrainian, kS, {}, "і"},
        {"s in Russian", InputLanguage::Russian, kS, {}, "ы"},
        {"] in Ukrainian", InputLanguage::Ukrainian, kBracketRight, {}, "ї"},
        {"] in Russian", InputLanguage::Russian, kBracketRight, {}, "ъ"},
        {"' in Ukrainian", InputLanguage::Ukrainian, kApostrophe, {}, "є"},
        {"\\ in Ukrainian", InputLanguage::Ukrainian, kBackslash, {}, "ґ"},
        {"q in English", InputLanguage::English, kQ, {}, "q"},
        {"Shift+q in English", InputLanguage::English, kQ, {true, false, false}, "Q"},
        {"a digit stays a digit", InputLanguage::Russian, kDigit1, {}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString out;
        ASSERT_TRUE(translator.translate(c.keycode, c.level, c.language, &out));
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
}

TEST(KeyboardTranslator, KeyEventsCarryTheirScanCodeAndModifiers)
{
    KeyboardTranslator translator;
    QString out;
    ASSERT_TRUE(translator.translate(keyOf(kQ, "q", Qt::ShiftModifier), InputLanguage::Ukrainian, &out));
    EXPECT_EQ(out, QString::fromUtf8("Й"));
    ASSERT_TRUE(translator.translate(keyOf(kQ, "Q", Qt::NoModifier, kX11Lock), InputLanguage::Ukrainian, &out));
    EXPECT_EQ(out, QString::fromUtf8("Й")) << "Caps Lock from the native state";
    EXPECT_FALSE(translator.translate(keyOf(0, "q"), InputLanguage::Ukrainian, &out)) << "no scan code";
    // Refused although the keycode is known, so that Ctrl with a letter is not turned into typed
    // text.
    EXPECT_FALSE(translator.translate(keyOf(kQ, "q", Qt::ControlModifier), InputLanguage::Ukrainian, &out))
        << "a shortcut stays a shortcut";
    EXPECT_FALSE(translator.translate(22, {}, InputLanguage::Ukrainian, &out)) << "Backspace types nothing printable";
}

TEST(KeyboardLanguageFilter, TypesIntoALineInTheLanguageInForceAndMayRefuseAKey)
{
    KeyboardTranslator translator;
    InputLanguage language = InputLanguage::Ukrainian;
    QLineEdit line;
    // The language is asked for through a callback, so a change of the variable holds from the
    // next key on, without telling the filter.
    KeyboardLanguageFilter filter(translator, [&] { return language; });
    filter.watch(&line);
    auto press = [&](quint32 keycode, const char* text) {
        QKeyEvent key = keyOf(keycode, QString::fromLatin1(text));
        // sendEvent() delivers before it returns, so the line's text can be compared straight
        // after a press.
        QCoreApplication::sendEvent(&line, &key);
    };
    press(kQ, "q");
    press(kS, "s");
    language = InputLanguage::English;
    press(kQ, "q");
    language = InputLanguage::Russian;
    press(kS, "s");
    EXPECT_EQ(line.text(), QString::fromUtf8("йіqы"));

    press(0, "z"); // a key without a scan code types its own text
    EXPECT_EQ(line.text(), QString::fromUtf8("йіqыz"));

    // Returning false refuses the key. Here q becomes й and is dropped, while s becomes і and is
    // typed, so the line grows by one letter.
    filter.setKeyCheck([](QWidget*, const QKeyEvent& key) { return key.text() != QString::fromUtf8("й"); });
    language = InputLanguage::Ukrainian;
    press(kQ, "q");
    press(kS, "s");
    EXPECT_EQ(line.text(), QString::fromUtf8("йіqыzі")) << "the check sees the translated key";
}

} // namespace
