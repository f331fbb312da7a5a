// The Windows-1251 code page, both ways. Byte 0x98 has no character in the
// code page; it maps to U+0098 so that every byte string survives a round trip.
#pragma once
#include "core/text.h"
#include <string>

namespace cp1251 {

char32_t toUnicode(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int fromUnicode(char32_t ch);

std::string toUtf8(TextView text);
// One character written as UTF-8.
void appendUtf8(std::string& out, char32_t c);
// Characters without a byte become '?'; *lossless tells whether any did.
Text fromUtf8(std::string_view utf8, bool* lossless = nullptr);

// Letter case within the code page (Latin and Cyrillic, Ukrainian letters included).
unsigned char lower(unsigned char byte);
unsigned char upper(unsigned char byte);
Text lower(TextView text);
bool equalsIgnoreCase(TextView a, TextView b);

} // namespace cp1251

// A cp1251 text from a UTF-8 literal of the source code: the program's own
// captions and messages are written in UTF-8 and kept as cp1251 bytes.
inline Text cpText(std::string_view utf8) { return cp1251::fromUtf8(utf8); }
