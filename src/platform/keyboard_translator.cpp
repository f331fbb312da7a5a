/*
 * Compiles one xkb keymap per language on demand and asks it what a scan code types. The overload
 * taking an event turns away shortcuts, reduces the modifiers to a KeyLevel and hands over to the
 * overload taking a keycode, which loads them into the keymap's state and reads the text. That
 * state and the lazily filled slots change inside const methods without a lock, so calls must not
 * overlap between threads.
 */
#include "platform/keyboard_translator.h"

#include <QKeyEvent>

#include <xkbcommon/xkbcommon.h>

#include <cstdio>

namespace {

// The X11 state bits a key event carries natively.
constexpr quint32 kX11Shift = 0x1;
constexpr quint32 kX11Lock = 0x2;
constexpr quint32 kX11Mod5 = 0x80; // AltGr in the usual keymaps

const char* layoutName(InputLanguage language)
{
    switch (language) {
    case InputLanguage::Ukrainian: return "ua";
    case InputLanguage::English: return "us";
    case InputLanguage::Russian: return "ru";
    }
    return "us";
}

std::size_t slot(InputLanguage language) { return static_cast<std::size_t>(language); }

} // namespace

struct KeyboardTranslator::Keymap {
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    xkb_mod_index_t shift = XKB_MOD_INVALID, lock = XKB_MOD_INVALID, levelThree = XKB_MOD_INVALID;

    ~Keymap()
    {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
    }
};

KeyboardTranslator::KeyboardTranslator() = default;

KeyboardTranslator::~KeyboardTranslator()
{
    // Done by hand because the members would otherwise be destroyed only after this body, when the
    // context's reference has already been dropped.
    for (auto& k : keymaps_) k.reset();
    if (context_) xkb_context_unref(context_);
}

KeyboardTranslator::Keymap* KeyboardTranslator::keymap(InputLanguage language) const
{
    const std::size_t i = slot(language);
    if (i >= keymaps_.size()) return nullptr;
    if (tried_[i]) return keymaps_[i].get();
    // Marked before the attempt, so a failure leaves an empty slot that later calls return at
    // once, without compiling or complaining again.
    tried_[i] = true;
    if (!contextTried_) {
        contextTried_ = true;
        // The desktop's XKB_DEFAULT_* settings must not change our keymaps.
        context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    }
    xkb_keymap* compiled = nullptr;
    if (context_) {
        const xkb_rule_names names{"evdev", "pc105", layoutName(language), "", ""};
        compiled = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    if (!compiled) {
        std::fprintf(stderr,
                     "The keyboard layout \"%s\" cannot be compiled from the xkb data; keys give the characters of "
                     "the desktop's own layout.\n",
                     layoutName(language));
        return nullptr;
    }
    auto k = std::make_unique<Keymap>();
    k->keymap = compiled;
    k->state = xkb_state_new(compiled);
    k->shift = xkb_keymap_mod_get_index(compiled, XKB_MOD_NAME_SHIFT);
    k->lock = xkb_keymap_mod_get_index(compiled, XKB_MOD_NAME_CAPS);
    k->levelThree = xkb_keymap_mod_get_index(compiled, "Mod5");
    if (!k->state) return nullptr;
    keymaps_[i] = std::move(k);
    return keymaps_[i].get();
}

bool KeyboardTranslator::available(InputLanguage language) const { return keymap(language) != nullptr; }

bool KeyboardTranslator::translate(quint32 keycode, KeyLevel level, InputLanguage language, QString* out) const
{
    Keymap* k = keymap(language);
    if (!k || keycode == 0 || !xkb_keycode_is_legal_x11(keycode)) return false;
    auto bit = [](xkb_mod_index_t index, bool on) -> xkb_mod_mask_t {
        // A modifier the keymap lacks adds nothing to the mask; an index of 7 gives 1 << 7 = 0x80.
        return on && index != XKB_MOD_INVALID ? xkb_mod_mask_t(1) << index : 0;
    };
    const xkb_mod_mask_t depressed = bit(k->shift, level.shift) | bit(k->levelThree, level.levelThree);
    const xkb_mod_mask_t locked = bit(k->lock, level.capsLock);
    // Every component is set anew, so no modifier of the previous key lingers in the shared state.
    // Caps Lock goes in as locked, the others as held down.
    xkb_state_update_mask(k->state, depressed, 0, locked, 0, 0, 0);
    char utf8[16] = {};
    const int n = xkb_state_key_get_utf8(k->state, keycode, utf8, sizeof utf8);
    // The result is the full length needed without the closing zero, so 16 or more means the text
    // was cut short.
    if (n <= 0 || n >= static_cast<int>(sizeof utf8)) return false;
    const QString text = QString::fromUtf8(utf8, n);
    // Enter, Tab and Backspace yield control characters here; refusing them leaves the event's own
    // text in force.
    if (!text.at(0).isPrint()) return false;
    *out = text;
    return true;
}

bool KeyboardTranslator::translate(const QKeyEvent& event, InputLanguage language, QString* out) const
{
    const Qt::KeyboardModifiers shortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & shortcut) return false;
    const quint32 native = event.nativeModifiers();
    KeyLevel level;
    level.shift = (event.modifiers() & Qt::ShiftModifier) || (native & kX11Shift);
    // Qt has no modifier flag for Caps Lock, so it can be read only from the native bits.
    level.capsLock = native & kX11Lock;
    level.levelThree = native & kX11Mod5;
    return translate(event.nativeScanCode(), level, language, out);
}
