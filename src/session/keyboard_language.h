// The language of what the pupil types into answer lines, the card's name
// field and restoration gaps. The desktop session's own layout is never
// changed: the program translates its own key events.
#pragma once
#include <string_view>

enum class InputLanguage { Ukrainian, English, Russian };

// The selector's texts "UK", "EN", "RU" and the layout identifiers
// "00000422", "00000409", "00000419" the files and settings speak of.
std::string_view languageCode(InputLanguage language);
std::string_view layoutId(InputLanguage language);

class KeyboardLanguagePort {
public:
    virtual ~KeyboardLanguagePort() = default;
    virtual void setLanguage(InputLanguage language) = 0;
};

// The language selector beside the answer lines and the typed gaps: the
// pupil chooses the language there. It goes with the answer lines' controls.
class LanguageSelectorPort {
public:
    virtual ~LanguageSelectorPort() = default;
    // The selector with its code, where the screen shows it (a narrow
    // screen or the full-screen mode).
    virtual void showSelector(InputLanguage language) = 0;
    // The selector's panel shows the code chosen.
    virtual void showLanguage(InputLanguage language) = 0;
};
