/*
 * Small builders whose lines are collected in a vector and turned into file bytes by rawFile.
 */
#include "support/raw_test_file.h"
#include "content/test_file_codec.h"
#include "core/line_reader.h"

Text rawFile(const std::vector<Text>& lines) { return joinLines(lines); }

Text tagLine(TTaskFormat format, const Text& taskText) { return testcodec::formatLine(format, taskText.size()); }

Text bytesLine(std::initializer_list<int> bytes) { return textOfBytes(bytes); }

std::vector<Text> singleChoiceLines(const Text& text, int n, int c)
{
    // The count is decimal text but the correct variant is one raw byte: c = 2 gives byte 2, not
    // the digit.
    std::vector<Text> lines = {tagLine(TTaskFormat::SingleChoice, text), std::to_string(n), text,
                               Text(1, static_cast<char>(c))};
    for (int k = 1; k <= n; ++k) lines.push_back("v" + std::to_string(k));
    return lines;
}

// The two must be different vectors, since insert may not take a range of its own target.
void append(std::vector<Text>& a, const std::vector<Text>& b) { a.insert(a.end(), b.begin(), b.end()); }
