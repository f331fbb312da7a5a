// The characters a key gives in the language of the selector, whatever
// layout the desktop session has: the key's native scan code (an X11 or
// evdev keycode) is looked up in the program's own keymaps "ua", "us" and
// "ru" from the system's xkb data. Nothing of the session is changed.
#pragma once
#include "session/keyboard_language.h"

#include <QString>

#include <array>
#include <memory>

class QKeyEvent;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The modifiers that choose a key's level.
struct KeyLevel {
    bool shift = false;
    bool capsLock = false;
    bool levelThree = false; // AltGr
};

class KeyboardTranslator {
public:
    KeyboardTranslator();
    ~KeyboardTranslator();
    KeyboardTranslator(const KeyboardTranslator&) = delete;
    KeyboardTranslator& operator=(const KeyboardTranslator&) = delete;

    // The text of the key in the language; false when it has none there
    // (no scan code, a keymap that cannot be compiled, a shortcut with Ctrl
    // or Alt, a key that types no printable character): the event's own text
    // then stands.
    bool translate(const QKeyEvent& event, InputLanguage language, QString* out) const;
    bool translate(quint32 keycode, KeyLevel level, InputLanguage language, QString* out) const;

    // The keymap of the language could be compiled.
    bool available(InputLanguage language) const;

private:
    struct Keymap;
    // Compiled on first use, once; a failure is said once on stderr.
    Keymap* keymap(InputLanguage language) const;

    mutable xkb_context* context_ = nullptr;
    mutable bool contextTried_ = false;
    mutable std::array<std::unique_ptr<Keymap>, 3> keymaps_;
    mutable std::array<bool, 3> tried_{};
};
