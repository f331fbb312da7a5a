/*
 * Cuts a byte string into lines in one forward pass. The constructor drops byte 26 and what
 * follows, and next moves pos_ past each line and its end.
 */
#include "core/line_reader.h"

LineReader::LineReader(Text bytes) : bytes_(std::move(bytes))
{
    const auto eof = bytes_.find('\x1A');
    if (eof != Text::npos) bytes_.resize(eof);
}

bool LineReader::atEnd() const { return pos_ >= bytes_.size(); }

bool LineReader::onlyLineEndsLeft() const
{
    return bytes_.find_first_not_of("\r\n", pos_) == Text::npos;
}

bool LineReader::next(Text* line)
{
    line->clear();
    if (atEnd()) return false;
    const auto end = bytes_.find_first_of("\r\n", pos_);
    if (end == Text::npos) {
        line->assign(bytes_, pos_, Text::npos);
        pos_ = bytes_.size();
        return true;
    }
    line->assign(bytes_, pos_, end - pos_);
    pos_ = end + 1;
    // CR LF counts as one line end, so "a\r\n\r\nb" gives "a", "" and "b".
    if (bytes_[end] == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return true;
}

Text LineReader::line()
{
    Text l;
    next(&l);
    return l;
}

std::vector<Text> splitLines(const Text& bytes)
{
    std::vector<Text> lines;
    LineReader r(bytes);
    Text l;
    while (r.next(&l)) lines.push_back(l);
    return lines;
}

// splitLines gives the same list back if no line holds CR, LF or byte 26.
Text joinLines(const std::vector<Text>& lines)
{
    Text out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}
