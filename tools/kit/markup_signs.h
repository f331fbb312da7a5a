// The signs and Greek letters our mark-up writes with its escape character
// (the grave accent and a letter), both ways, and the UTF-8 reading the quiz
// formats share. Texts are UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The character at s[i] (i moves past it); a byte that starts no valid
// sequence reads as U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

// The letter (UTF-8) our escape writes a sign with, or nullptr when the
// mark-up has no escape for it.
const char* escapeOfSign(char32_t sign);

// The sign an escape letter shows, or 0.
char32_t signOfEscape(std::string_view letter);

// The escape letter that starts `markup` at `at` (one character), and how
// many bytes it takes.
std::string_view escapeLetterAt(std::string_view markup, std::size_t at);

} // namespace kit
