/*
 * Writes and reads the fields of a fixed-size record by byte offset. Both sides check offsets
 * against the record's end: a write beyond it is dropped, and a read beyond it gives zero. Offsets
 * and capacities are not stored, so writer and reader must use the same ones.
 */
#include "core/byte_record.h"
#include <algorithm>

void RecordWriter::putInt32(std::size_t offset, std::int32_t value)
{
    // Shifting an unsigned copy fixes the byte order on any machine: -2 is stored as FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4 && offset + k < bytes_.size(); ++k)
        bytes_[offset + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
}

void RecordWriter::putByte(std::size_t offset, unsigned char value)
{
    if (offset < bytes_.size()) bytes_[offset] = static_cast<char>(value);
}

void RecordWriter::putShortString(std::size_t offset, std::size_t capacity, TextView value)
{
    // The length must fit one byte, hence the 255. Bytes after the text are not cleared here; they
    // rely on the zeroed buffer.
    const std::size_t n = std::min({value.size(), capacity, std::size_t{255}});
    putByte(offset, static_cast<unsigned char>(n));
    for (std::size_t k = 0; k < n && offset + 1 + k < bytes_.size(); ++k)
        bytes_[offset + 1 + k] = value[k];
}

std::int32_t RecordReader::int32(std::size_t offset) const
{
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
        u |= static_cast<std::uint32_t>(byte(offset + k)) << (8 * k);
    return static_cast<std::int32_t>(u);
}

unsigned char RecordReader::byte(std::size_t offset) const
{
    return offset < bytes_.size() ? static_cast<unsigned char>(bytes_[offset]) : 0;
}

Text RecordReader::shortString(std::size_t offset, std::size_t capacity) const
{
    const std::size_t n = std::min<std::size_t>(byte(offset), capacity);
    Text out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<char>(byte(offset + 1 + k)));
    return out;
}
