// Builders of test files byte by byte, for fixtures that must show one
// exact layout (a raw arrangement line, a wrong tag, a short line).
#pragma once
#include "content/test_task.h"
#include "core/text.h"
#include <initializer_list>
#include <string>
#include <vector>

// The lines joined with CR LF after each.
Text rawFile(const std::vector<Text>& lines);
// A format line with the right check tag for a task text.
Text tagLine(TTaskFormat format, const Text& taskText);
// A raw byte line such as {2, 3, 1, 2}.
Text bytesLine(std::initializer_list<int> bytes);
// The lines of a single-choice task with n variants "v1".."vn", correct c.
std::vector<Text> singleChoiceLines(const Text& text, int n, int c);
// Appends the lines of b to a.
void append(std::vector<Text>& a, const std::vector<Text>& b);
