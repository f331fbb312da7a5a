// Question texts of the quiz formats teachers exchange (HTML with TeX
// formulas, Markdown, plain text) turned into our mark-up. Every character
// is drawn as written: the bytes that mean mark-up in our texts are written
// with the mark-up's own escapes; sub- and superscripts, simple fractions,
// systems, roots, integrals, Greek letters, signs and bold, italic and
// underlined words become the mark-up that draws them. All texts are UTF-8.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// How a quiz file says a text is written.
enum class TextFormat { Html, MoodleAuto, Plain, Markdown };

// GIFT's names ("html", "moodle", "plain", "markdown") and Moodle XML's
// ("html", "moodle_auto_format", "plain_text", "markdown", "wiki_like").
std::optional<TextFormat> giftTextFormat(std::string_view name);
TextFormat moodleTextFormat(std::string_view name);

struct HtmlRules {
    // Plain quiz formats break lines where the file does; HTML does not.
    bool lineEndsBreak = false;
};

// What a text shows that the mark-up does not hold: its pictures.
struct HtmlFindings {
    std::vector<std::string> pictures; // the src of every <img>
};

// A character our mark-up cannot draw as itself is written as this private
// character plus its code page byte; the import resolves it (see quiz_file.h).
inline constexpr char32_t kUnshownBase = 0xF700;

// A question text, a variant, a left item or a counterpart in our mark-up.
std::string markupFromHtml(std::string_view html, HtmlRules rules = {}, HtmlFindings* found = nullptr);
std::string markupFromPlain(std::string_view text);
std::string markupFromText(std::string_view text, TextFormat format, HtmlFindings* found = nullptr);

// A text judged by typing or chosen from a list (an accepted answer, a
// blank's choice): tags dropped, entities decoded, no mark-up.
std::string plainFromHtml(std::string_view html);
std::string plainFromText(std::string_view text, TextFormat format);

// An HTML entity at s[at] == '&' (named, decimal or hexadecimal): the
// character and the entity's length, or a length of 0.
std::pair<char32_t, std::size_t> htmlEntityAt(std::string_view s, std::size_t at);

} // namespace kit
