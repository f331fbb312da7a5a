/*
 * Small UTF-8 helpers for the kit's forms; firstLetters gives an empty text for zero or fewer
 * slots.
 */
#include "formats/kit_forms.h"
#include "core/cp1251.h"

std::string utf8Of(TextView text) { return cp1251::toUtf8(text); }

std::string quotedText(TextView text) { return "«" + utf8Of(text) + "»"; }

std::string firstLetters(int n)
{
    std::string s;
    for (int k = 1; k <= n; ++k) s.push_back(static_cast<char>('A' + k - 1));
    return s;
}
