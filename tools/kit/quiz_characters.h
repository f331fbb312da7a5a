// The characters of an imported text that a test cannot show as written:
// those Windows-1251 has not, and the bytes that are mark-up in our texts
// and have no escape. Each is named with its place in the quiz file, or,
// when the teacher asks for it, written in its nearest Windows-1251 form.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The nearest Windows-1251 form of a character (é: e, ñ: n, ß: ss, ™: TM),
// or nothing when it has none.
std::optional<std::string> nearestForm(char32_t c);

// What the check of a task's texts found.
struct TextCheck {
    bool replace = false;                                 // write nearest forms
    std::vector<char32_t> missing;                        // cannot be shown: the task is not carried
    std::vector<std::pair<char32_t, std::string>> replaced; // written in their nearest form
    std::vector<std::pair<std::string, std::string>> shownAs; // what is drawn otherwise, and how
};

// A text in our mark-up, made drawable as far as it goes: a literal # pair
// keeps its blanks and braces, the grave accent is drawn as ‘, and characters
// the code page lacks are listed or replaced.
std::string checkedMarkup(const std::string& markup, TextCheck& check);

// A typed answer or a choice of a blank (no mark-up) checked the same way.
std::string checkedPlain(const std::string& plain, TextCheck& check);

// Where a character stands in a file, as line and column (both from 1).
struct FilePlace {
    int line = 0, column = 0;
};

class FileLines {
public:
    explicit FileLines(std::string_view text);
    // Every place the character is written in lines from..to, as itself or as
    // an HTML entity (é as &eacute; or &#233;).
    std::vector<FilePlace> placesOf(char32_t c, int from, int to) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// "é" (U+00E9): how a character is named on the error output.
std::string characterName(char32_t c);

} // namespace kit
