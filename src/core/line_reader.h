// Reads a text file line by line the way the test and settings files were
// always read: a line ends at CR LF, at a lone CR or at a lone LF, and byte 26
// ends the file. That is why raw count bytes never take the values 10, 13, 26.
#pragma once
#include "core/text.h"
#include <vector>

class LineReader {
public:
    explicit LineReader(Text bytes);
    // False at the end of the file; *line is then empty.
    bool next(Text* line);
    bool atEnd() const;
    // True when nothing but line ends is left (trailing empty lines).
    bool onlyLineEndsLeft() const;
    // The next line, or empty at the end of the file (a read past the end gives "").
    Text line();

private:
    Text bytes_;
    std::size_t pos_ = 0;
};

// All lines of a byte string, as LineReader returns them.
std::vector<Text> splitLines(const Text& bytes);
// Lines joined with CR LF after every line.
Text joinLines(const std::vector<Text>& lines);
