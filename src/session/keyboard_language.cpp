/*
 * Two switches map an input language to its selector code and layout identifier; a value outside
 * the enum gets the Ukrainian one after the switch.
 */
#include "session/keyboard_language.h"

std::string_view languageCode(InputLanguage language)
{
    switch (language) {
    case InputLanguage::Ukrainian: return "UK";
    case InputLanguage::English: return "EN";
    case InputLanguage::Russian: return "RU";
    }
    return "UK";
}

std::string_view layoutId(InputLanguage language)
{
    switch (language) {
    case InputLanguage::Ukrainian: return "00000422";
    case InputLanguage::English: return "00000409";
    case InputLanguage::Russian: return "00000419";
    }
    return "00000422";
}
