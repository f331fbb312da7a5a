/*
 * Reads and writes the block of a restoration task: number, text, grid line, keyboard line. The
 * reader checks the grid's lengths, digits and cell codes before it stores the lines as they came
 * in variants[2] and counterparts[1], from which the board is built later. The writer puts the
 * same two slots out in the same order.
 */
#include "formats/restoration/restoration_file.h"
#include "core/files.h"

namespace {

constexpr std::size_t kGridLength = 181;
constexpr std::size_t kKeyboardLength = 18;

bool isLevelDigit(unsigned char b) { return b >= '0' && b <= '2'; }

} // namespace

void readRestorationBlock(TestFileLines& in, TTestTask& t, const BlockPlace& place, Random&, bool)
{
    const int n = in.takeNumber("the number of a restoration task", 0, 1000);
    t.countLine = n;
    t.text = in.take("the task text");
    const Text grid = in.take("the grid line");
    // Kept before the keyboard line is taken, so that a fault in the grid is reported with the
    // grid's own line.
    const int lineNo = in.number();
    if (grid.size() < kGridLength)
        throw Incompatible{lineNo, "the grid line is shorter than 181 characters"};
    for (std::size_t p = 91; p <= 180; ++p)
        if (!isLevelDigit(byteAt(grid, p)))
            throw Incompatible{lineNo, "a level digit of the grid is not 0, 1 or 2"};
    // After the 181 fixed characters come groups of three: a line of 187 characters holds 2 gaps,
    // one of 188 is refused.
    if ((grid.size() - kGridLength) % 3 != 0)
        throw Incompatible{lineNo, "the last gap of the grid line is incomplete"};
    const int gaps = static_cast<int>((grid.size() - kGridLength) / 3);
    for (int g = 0; g < gaps; ++g) {
        const std::size_t at = kGridLength + 1 + 3 * static_cast<std::size_t>(g);
        // Codes 41 to 130 stand for cells 1 to 90.
        rawByte(grid, at, lineNo, "the cell of a gap (code - 40)", 41, 130);
        if (!isLevelDigit(byteAt(grid, at + 2)))
            throw Incompatible{lineNo, "the level digit of a gap is not 0, 1 or 2"};
    }
    const Text keys = in.take("the keyboard line");
    if (keys.size() < kKeyboardLength)
        throw Incompatible{in.number(), "the keyboard line is shorter than 18 characters"};
    int keyCount = 0;
    for (std::size_t p = 1; p <= kKeyboardLength; ++p)
        if (byteAt(keys, p) != '_') ++keyCount;
    t.variants[2] = grid;
    t.counterparts[1] = keys;
    // Keys marked "_" are not counted. With number 0 and a single key the sum is 1 and is raised
    // to 2; a sum of 0 stays 0.
    t.count = n + keyCount;
    if (t.count == 1) t.count = 2;
    t.items = gaps;
    const std::string picture = "P" + std::to_string(place.taskNumber) + "-1.bmp";
    // The name comes from the task number, "P12-1.bmp" for task 12. Without such a file
    // variants[1] is left as it was.
    if (!place.folder.empty() && files::findIgnoringCase(place.folder, picture)) t.variants[1] = picture;
}

void writeRestorationBlock(TestFileOut& out, const TTestTask& t, Random&)
{
    out.number(t.countLine);
    out.text(t.text, "the task text");
    if (t.variants[2].size() < kGridLength) throw Unwritable{"the grid line is shorter than 181 characters"};
    if (t.counterparts[1].size() < kKeyboardLength) throw Unwritable{"the keyboard line is shorter than 18 characters"};
    out.text(t.variants[2], "the grid line");
    out.text(t.counterparts[1], "the keyboard line");
}
