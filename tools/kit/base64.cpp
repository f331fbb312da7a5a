/*
 * Packs three bytes at a time into four symbols, and unpacks through a bit buffer that gives a
 * byte whenever eight bits have gathered. valueOf must stay the inverse of kAlphabet.
 */
#include "kit/base64.h"

namespace kit {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes need n + 1 symbols and the rest is "=": "A" makes v 0x410000, whose first two
        // groups are both 16, so the result is "QQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string out;
    unsigned v = 0;
    int bits = 0, padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding, ++symbols;
            continue;
        }
        const int x = valueOf(c);
        if (x < 0 || padding > 0) return std::nullopt;
        ++symbols;
        // Older bits may shift out of the top of v, as at most the lowest 12 are still wanted.
        v = (v << 6) | static_cast<unsigned>(x);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((v >> bits) & 0xFF));
        }
    }
    // Padding may be left out, so "QQ" and "QQ==" both give "A". One symbol over a group of four
    // holds only six bits, less than a byte.
    if (padding > 2 || symbols % 4 == 1 || (padding > 0 && symbols % 4 != 0)) return std::nullopt;
    return out;
}

} // namespace kit
