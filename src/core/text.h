// Text: a string of Windows-1251 bytes. Tests, settings and results keep their
// bytes from disk to judging, so raw count bytes, the letters 224..255 and the
// mark-up bytes read exactly as written; Unicode appears only at the Qt line.
#pragma once
#include <string>
#include <string_view>

using Text = std::string;
using TextView = std::string_view;

// The byte at 1-based position i, or 0 past the end; the file layouts count
// positions from 1 and a short line must never be read past its end.
inline unsigned char byteAt(TextView t, std::size_t i)
{
    return (i >= 1 && i <= t.size()) ? static_cast<unsigned char>(t[i - 1]) : 0;
}

inline Text textOfBytes(std::initializer_list<int> bytes)
{
    Text t;
    for (int b : bytes)
        t.push_back(static_cast<char>(b));
    return t;
}
