/*
 * Encodes and decodes the format line and the accepted answers of a test file. Scrambling and
 * unscrambling are inverse byte operations, so a change to one needs the same change in the other.
 */
#include "content/test_file_codec.h"

namespace testcodec {
namespace {

constexpr int kAddend = 1913;
constexpr unsigned char kDigitMap[10] = {7, 3, 9, 1, 8, 0, 5, 2, 6, 4};

} // namespace

bool isLineSafeByte(unsigned char b) { return b != 10 && b != 13 && b != 26; }

Text checkTag(std::size_t textLength)
{
    const std::string digits = std::to_string(textLength + kAddend);
    Text tag;
    // For 87 bytes of text the sum is 2000, and its digits become the bytes 9, 7, 7, 7. Values up
    // to 9 cannot break a line.
    for (char d : digits) tag.push_back(static_cast<char>(kDigitMap[d - '0']));
    return tag;
}

Text formatLine(TTaskFormat format, std::size_t textLength)
{
    Text line(1, static_cast<char>(static_cast<int>(format)));
    return line + checkTag(textLength);
}

bool unscramble(TextView key, TextView scrambled, Text* answer)
{
    answer->clear();
    if (key.size() < scrambled.size()) return false;
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        // The cast wraps the difference: key 200 and stored 9 give -191, which is 65, "A".
        const auto b = static_cast<unsigned char>(static_cast<unsigned char>(scrambled[i]) -
                                                  static_cast<unsigned char>(key[i]));
        answer->push_back(b == '_' ? ' ' : static_cast<char>(b));
    }
    return true;
}

void scramble(TextView answer, Random& random, Text* key, Text* scrambled)
{
    key->clear();
    scrambled->clear();
    for (char c : answer) {
        const auto plain = static_cast<unsigned char>(c == ' ' ? '_' : c);
        for (;;) {
            const auto k = static_cast<unsigned char>(1 + random(255));
            const auto s = static_cast<unsigned char>(plain + k);
            // Both bytes are drawn anew when either is refused; at most six of the 255 keys fail
            // for a character, so the loop ends soon.
            if (isLineSafeByte(k) && isLineSafeByte(s)) {
                key->push_back(static_cast<char>(k));
                scrambled->push_back(static_cast<char>(s));
                break;
            }
        }
    }
    // A few more key bytes, so that the key's length does not tell the answer's.
    const int extra = random(4);
    // Up to three surplus bytes, which unscramble ignores because it stops at the scrambled line's
    // length.
    for (int i = 0; i < extra; ++i) {
        unsigned char k = 0;
        do k = static_cast<unsigned char>(1 + random(255)); while (!isLineSafeByte(k));
        key->push_back(static_cast<char>(k));
    }
}

} // namespace testcodec
