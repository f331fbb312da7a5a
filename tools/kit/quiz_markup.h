// Question texts of the quiz formats teachers exchange (HTML with TeX
// formulas) turned into our mark-up and back. Sub- and superscripts, simple
// fractions, roots, Greek letters and a few signs are converted; whatever
// our mark-up cannot show stays as its plain text. All texts are UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace kit {

struct HtmlRules {
    // Plain quiz formats break lines where the file does; HTML does not.
    bool lineEndsBreak = false;
};

// A question text, a variant or a counterpart in our mark-up.
std::string markupFromHtml(std::string_view html, HtmlRules rules = {});

// A text judged by typing (an accepted answer): tags dropped, entities
// decoded, no mark-up.
std::string plainFromHtml(std::string_view html);

// Our mark-up as HTML with TeX fractions, the way a quiz question holds it;
// markupFromHtml gives the same mark-up back.
std::string htmlFromMarkup(std::string_view markup);

} // namespace kit
