// The lines of the interactive result file as its header and the formats'
// task blocks write and read them. Three header lines and the pattern
// lines hold raw byte values; a pattern line is read by its length, since
// its bytes may equal a line end.
#pragma once
#include "content/test_task.h"
#include "core/text.h"

class ResultLinesOut {
public:
    void line(TextView text);
    void number(long long n) { line(std::to_string(n)); }
    // One raw byte per window; windows never judged read as not selected.
    void pattern(const Text& marks, int count, char unset);
    // Slots first..last, one line each; a slot outside the table is an empty line.
    void slotLines(const TTestTask::Slots<Text>& slots, int first, int last);
    static const Text& slot(const TTestTask::Slots<Text>& slots, int k);
    const Text& bytes() const { return bytes_; }

private:
    Text bytes_;
};

// Reads any bytes: a damaged file gives damaged values, never a read
// outside the tables.
class ResultLinesIn {
public:
    // bytes: outlives the reader.
    explicit ResultLinesIn(const Text& bytes);
    ResultLinesIn(Text&&) = delete;
    bool atEnd() const { return pos_ >= bytes_.size(); }
    Text line();
    // count bytes as they stand, then the rest of their line.
    Text raw(int count);
    // A decimal line; anything else reads as 0. Values are kept far from
    // the integer limits so that "count + 1" stays defined.
    int number();
    // Slots 1..count from a line each, while the file lasts.
    void slotLines(TTestTask::Slots<Text>& slots, int count);
    static void storeSlot(TTestTask::Slots<Text>& slots, int k, Text value);

private:
    static constexpr long long kLimit = 1000000000;
    void skipLineEnd();

    TextView bytes_;
    std::size_t pos_ = 0;
};
