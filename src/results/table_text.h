// Results as a teacher opens them in a spreadsheet or a script: rows of
// CSV fields and JSON strings, UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One CSV row ended by CR LF; a field with a comma, a quote, a line end or
// blanks at either end is quoted, and one a spreadsheet would take for a
// formula (=, +, -, @ first, and not a number) is quoted as text.
std::string csvRow(const std::vector<std::string>& fields);
// A JSON string literal, quotes included.
std::string jsonString(std::string_view utf8);
