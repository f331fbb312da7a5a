// Our mark-up as the text a quiz program shows: HTML with TeX formulas for
// question texts (bold as <b>, sub- and superscripts as <sub> and <sup>,
// fractions, systems, roots and integrals as TeX), and plain text where a
// quiz format takes no formatting (category names). markupFromHtml gives
// the same mark-up back. UTF-8 both ways.
#pragma once
#include <string>
#include <string_view>

namespace kit {

std::string htmlFromMarkup(std::string_view markup);
std::string plainFromMarkup(std::string_view markup);

// Whether a text draws anything but plain characters (bold, scripts, formulas).
bool markupIsFormatted(std::string_view markup);

// A text as XML character data or an attribute's value: & < > and " as
// their entities (what the quiz export writes and the Moodle XML reader keeps).
std::string xmlEscaped(std::string_view text);

} // namespace kit
