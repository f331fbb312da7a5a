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
