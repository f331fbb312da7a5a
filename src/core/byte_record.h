// Fixed-size binary records: 32-bit signed little-endian integers at natural
// alignment and short strings (a length byte, then at most n characters in
// n + 1 reserved bytes). Padding and unused string bytes are written as zero.
#pragma once
#include "core/text.h"
#include <cstdint>

class RecordWriter {
public:
    explicit RecordWriter(std::size_t size) : bytes_(size, '\0') {}
    void putInt32(std::size_t offset, std::int32_t value);
    void putByte(std::size_t offset, unsigned char value);
    // Stores at most capacity characters; longer texts are cut.
    void putShortString(std::size_t offset, std::size_t capacity, TextView value);
    const Text& bytes() const { return bytes_; }

private:
    Text bytes_;
};

class RecordReader {
public:
    explicit RecordReader(TextView bytes) : bytes_(bytes) {}
    std::int32_t int32(std::size_t offset) const;
    unsigned char byte(std::size_t offset) const;
    // A length byte above capacity is read as capacity: a damaged record
    // never reaches into the next field.
    Text shortString(std::size_t offset, std::size_t capacity) const;

private:
    TextView bytes_;
};
