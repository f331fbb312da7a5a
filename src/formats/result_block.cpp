/*
 * Builds and takes apart the result file's lines. The writer appends to one byte string and ends
 * lines with CR LF; the reader moves a single position forward and accepts CR, LF or both
 * together. Past the end it returns empty text and 0 instead of failing, so fields must be read in
 * the order they were written.
 */
#include "formats/result_block.h"

#include <algorithm>

void ResultLinesOut::line(TextView text)
{
    bytes_ += text;
    bytes_ += "\r\n";
}

void ResultLinesOut::pattern(const Text& marks, int count, char unset)
{
    // No line is written at all, not even an empty one.
    if (count <= 0) return;
    Text bytes = marks.substr(0, static_cast<std::size_t>(count));
    // Pads short marks: 3 bytes with a count of 5 get 2 unset bytes.
    bytes.resize(static_cast<std::size_t>(count), unset);
    line(bytes);
}

const Text& ResultLinesOut::slot(const TTestTask::Slots<Text>& slots, int k)
{
    static const Text kEmpty;
    return (k >= 1 && k <= kSlots) ? slots[static_cast<std::size_t>(k)] : kEmpty;
}

void ResultLinesOut::slotLines(const TTestTask::Slots<Text>& slots, int first, int last)
{
    for (int k = first; k <= last; ++k) line(slot(slots, k));
}

ResultLinesIn::ResultLinesIn(const Text& bytes) : bytes_(bytes)
{
    // The first 0x1A byte ends the data.
    const auto eof = bytes_.find('\x1A');
    if (eof != TextView::npos) bytes_ = bytes_.substr(0, eof);
}

Text ResultLinesIn::line()
{
    // A plain scan: a set of two line ends searched byte by byte costs a
    // call for every byte of a result file.
    std::size_t end = pos_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
    Text l(bytes_.substr(pos_, end - pos_));
    pos_ = end;
    skipLineEnd();
    return l;
}

Text ResultLinesIn::raw(int count)
{
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), bytes_.size() - pos_);
    Text r(bytes_.substr(pos_, n));
    pos_ += n;
    while (!atEnd() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
    skipLineEnd();
    return r;
}

int ResultLinesIn::number()
{
    const Text l = line();
    std::size_t i = 0;
    while (i < l.size() && l[i] == ' ') ++i;
    const bool negative = i < l.size() && l[i] == '-';
    if (negative) ++i;
    long long v = 0;
    // Capping at each digit keeps v from overflowing on long digit runs. Reading stops at the
    // first other character, so "12a" gives 12.
    for (; i < l.size() && l[i] >= '0' && l[i] <= '9'; ++i) v = std::min(v * 10 + (l[i] - '0'), kLimit);
    return static_cast<int>(negative ? -v : v);
}

void ResultLinesIn::storeSlot(TTestTask::Slots<Text>& slots, int k, Text value)
{
    if (k >= 1 && k <= kSlots) slots[static_cast<std::size_t>(k)] = std::move(value);
}

void ResultLinesIn::slotLines(TTestTask::Slots<Text>& slots, int count)
{
    // A slot outside the table still uses up its line.
    for (int k = 1; k <= count && !atEnd(); ++k) storeSlot(slots, k, line());
}

void ResultLinesIn::skipLineEnd()
{
    if (atEnd()) return;
    if (bytes_[pos_] == '\r') {
        ++pos_;
        if (!atEnd() && bytes_[pos_] == '\n') ++pos_;
    } else if (bytes_[pos_] == '\n') {
        ++pos_;
    }
}
