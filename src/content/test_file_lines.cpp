/*
 * Moves single lines between a test file and the task formats' blocks. On the way in, a value that
 * is missing, malformed or out of range throws Incompatible with its line number; on the way out,
 * text and rawPositions throw Unwritable, while raw appends its line unchecked. The exceptions end
 * in the loader and the writer, so a block needs no error returns.
 */
#include "content/test_file_lines.h"
#include "content/test_file_codec.h"

#include <charconv>
#include <numeric>
#include <set>

Text TestFileLines::take(const char* what)
{
    // number_ counts the lines already taken, so the missing line is the one after it.
    if (reader_.atEnd()) throw Incompatible{number_ + 1, std::string("the file ends before ") + what};
    ++number_;
    return reader_.line();
}

int TestFileLines::takeNumber(const char* what, int lo, int hi)
{
    const Text l = take(what);
    TextView v(l);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The ptr test refuses trailing characters: "12x" parses as 12 but stops at the "x". A blank
    // line leaves v empty and fails too.
    if (v.empty() || ec != std::errc{} || ptr != v.data() + v.size())
        throw Incompatible{number_, std::string(what) + " is not a whole number"};
    if (value < lo || value > hi)
        throw Incompatible{number_, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi) +
                                        ", not " + std::to_string(value)};
    return value;
}

unsigned char rawByte(const Text& line, std::size_t pos, int lineNo, const char* what, int lo, int hi)
{
    if (line.size() < pos) throw Incompatible{lineNo, std::string(what) + " is missing"};
    const int v = byteAt(line, pos);
    if (v < lo || v > hi)
        throw Incompatible{lineNo, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi) +
                                       ", not " + std::to_string(v)};
    return static_cast<unsigned char>(v);
}

std::array<int, kSlots + 1> arrangementTargets(const Text& line, int lineNo, std::size_t first, int count)
{
    // Index 0 stays unused; count must not exceed kSlots. With count 3, bytes 2, 3, 1 give pos[1]
    // = 2, pos[2] = 3, pos[3] = 1.
    std::array<int, kSlots + 1> pos{};
    std::set<int> seen;
    for (int i = 1; i <= count; ++i) {
        pos[i] = rawByte(line, first + i - 1, lineNo, "an arrangement position", 1, count);
        if (!seen.insert(pos[i]).second) throw Incompatible{lineNo, "an arrangement position is given twice"};
    }
    return pos;
}

unsigned char slotLetter(int k) { return static_cast<unsigned char>('A' + k - 1); }

void checkLine(const Text& line, const char* what)
{
    for (char c : line)
        if (!testcodec::isLineSafeByte(static_cast<unsigned char>(c)))
            throw Unwritable{std::string(what) + " holds a line end or an end-of-file byte"};
}

void TestFileOut::text(const Text& line, const char* what)
{
    checkLine(line, what);
    raw(line);
}

void TestFileOut::raw(const Text& line)
{
    bytes_ += line;
    bytes_ += "\r\n";
}

std::vector<int> filePermutation(int n, Random& random)
{
    std::vector<int> perm(n + 1);
    std::iota(perm.begin(), perm.end(), 0);
    // Fisher-Yates shuffle from the end; index 0 is never swapped, so slots stay 1-based.
    for (int i = n; i > 1; --i) std::swap(perm[i], perm[1 + random(i)]);
    return perm;
}

Text rawPositions(const std::vector<int>& perm, int n)
{
    Text line;
    for (int i = 1; i <= n; ++i) {
        // Byte 10 ends a line, so a permutation of 10 or more entries always fails here.
        if (!testcodec::isLineSafeByte(static_cast<unsigned char>(perm[i])))
            throw Unwritable{"too many entries for raw positions"};
        line.push_back(static_cast<char>(perm[i]));
    }
    return line;
}
