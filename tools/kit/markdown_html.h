// Markdown, one of the text formats of the quiz formats, as the HTML a quiz
// program shows for it: paragraphs, headings, lists, emphasis, code, links
// and pictures, backslash escapes and HTML written inline. UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace kit {

std::string htmlFromMarkdown(std::string_view markdown);

} // namespace kit
