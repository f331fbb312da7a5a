/*
 * Converts a restoration task between its source lines and the packed text in variants[2], and
 * prints its answer key and review line. The packed text is laid out by byte: 90 grid cells, 90
 * level digits, one deletion flag, then three bytes per gap in pointer order. The draft gathers
 * raw lines as they come and checks them together in finish(), where parseRow decodes the rows and
 * pointerOrder arranges the gap records. restorationKey and restorationSourceLines read the same
 * offsets back, so a change to the layout has to be made on both sides.
 */
#include "formats/restoration/restoration_forms.h"
#include "formats/kit_forms.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace {

constexpr unsigned char kGapCode = 20;
constexpr unsigned char kDeletion = 187;
constexpr int kRows = 6;
constexpr int kColumns = 15;
constexpr std::size_t kKeys = 18;

// Splits a grid row written between bars into cells: a gap is {x} or {x:L},
// "{{" is a literal "{".
struct RowCells {
    Text cells;
    // The index counts from 0 within the row; an absent level means that the digit of the row's
    // levels: line applies.
    std::vector<std::pair<int, std::pair<unsigned char, std::optional<char>>>> gaps; // cell index, symbol, level
};

RowCells parseRow(const std::string& value)
{
    std::string v = trimmedLine(value);
    // A lone | is both front and back, so only the size test rejects it.
    if (v.size() < 2 || v.front() != '|' || v.back() != '|')
        throw SourceFault{"a row is written between bars: row: |text|"};
    const Text t = sourceText(v.substr(1, v.size() - 2), "a row");
    RowCells row;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '{') {
            row.cells.push_back(t[i]);
            continue;
        }
        // Tested before the gap forms, so {{ is never read as a gap whose symbol is {.
        if (i + 1 < t.size() && t[i + 1] == '{') {
            row.cells.push_back('{');
            ++i;
            continue;
        }
        if (i + 2 >= t.size()) throw SourceFault{"a gap is written {x} or {x:level}"};
        const auto symbol = static_cast<unsigned char>(t[i + 1]);
        std::optional<char> level;
        // For {x:1} at i = 0, close starts at 2 on the colon, the level is read at 3 and close
        // ends at 4; for {x} it stays at 2.
        std::size_t close = i + 2;
        if (t[close] == ':') {
            if (close + 2 >= t.size() + 0 || t[close + 1] < '0' || t[close + 1] > '2')
                throw SourceFault{"the level of a gap is 0, 1 or 2"};
            level = t[close + 1];
            close += 2;
        }
        if (close >= t.size() || t[close] != '}') throw SourceFault{"a gap is written {x} or {x:level}"};
        // The index is taken before the gap's own cell is pushed, so it points at that cell.
        row.gaps.push_back({static_cast<int>(row.cells.size()), {symbol, level}});
        row.cells.push_back(static_cast<char>(kGapCode));
        i = close;
    }
    // Counted after decoding: {x:1} is five characters in the source but one cell.
    if (row.cells.size() > kColumns) throw SourceFault{"a row holds at most 15 cells"};
    while (row.cells.size() < kColumns) row.cells.push_back(' ');
    return row;
}

// The gaps (numbered in reading order) in the order the pointer visits
// them: as a gap-order: line gives it, else the reading order itself.
std::vector<int> pointerOrder(const std::optional<std::string>& line, int gaps)
{
    std::vector<int> order;
    if (!line) {
        for (int g = 1; g <= gaps; ++g) order.push_back(g);
        return order;
    }
    std::istringstream in(*line);
    std::string item;
    while (in >> item) order.push_back(sourceNumber(item, "a gap of gap-order:", 1, std::max(1, gaps)));
    // A sorted copy must come out as 1..gaps, while order itself keeps the visiting sequence. With
    // three gaps, 2 1 3 passes and 1 1 3 fails at g = 2.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool permutation = static_cast<int>(sorted.size()) == gaps;
    for (int g = 1; permutation && g <= gaps; ++g) permutation = sorted[static_cast<std::size_t>(g - 1)] == g;
    if (!permutation) throw SourceFault{"gap-order: names every gap of the rows once, by its number in reading order"};
    return order;
}

// Lines of different keys may come in any order, but row: and levels: lines are matched by their
// own sequence; when another key is repeated, its last line counts.
class RestorationDraft : public SourceDraft {
public:
    bool take(const std::string&, const std::string& key, const std::string& value) override
    {
        if (key == "number") number_ = sourceNumber(value, "number", 0, 1000);
        // The row keeps its blanks: it is taken from the raw value, between its bars.
        else if (key == "row") rows_.push_back(value);
        else if (key == "levels") levels_.push_back(value);
        else if (key == "gap-order") gapOrder_ = value;
        else if (key == "keys") keys_ = keysOf(value);
        else if (key == "deletion-in-place") deletionInPlace_ = sourceYesNo(value, "deletion-in-place");
        else return false;
        return true;
    }

    TTestTask finish(TTestTask t) const override
    {
        if (rows_.empty() || rows_.size() > kRows) throw SourceFault{"a restoration task has 1 to 6 row: lines"};
        // The n-th levels: line belongs to the n-th row, so giving levels for the third row takes
        // lines for the first two as well. Rows left without one get zeros.
        if (levels_.size() > rows_.size()) throw SourceFault{"more levels: lines than rows"};
        if (!keys_) throw SourceFault{"a restoration task needs its keys: line"};
        Text grid, levelDigits;
        std::vector<Text> gaps; // cell + 40, symbol, level; in reading order
        for (int r = 0; r < kRows; ++r) {
            // Missing rows become blank ones, so the grid keeps its 90 cells and the fixed offsets
            // behind it hold.
            RowCells row = r < static_cast<int>(rows_.size()) ? parseRow(rows_[r]) : RowCells{Text(kColumns, ' '), {}};
            std::string lv = r < static_cast<int>(levels_.size()) ? levels_[r] : std::string(kColumns, '0');
            if (lv.size() != kColumns || lv.find_first_not_of("012") != std::string::npos)
                throw SourceFault{"a levels: line holds 15 digits 0, 1 or 2"};
            grid += row.cells;
            levelDigits += lv;
            for (const auto& [cell, gap] : row.gaps) {
                // Cells count from 1 across the whole grid: r = 1 with cell index 4 gives 20,
                // stored as byte 60. The last cell, 90, is stored as 130 and still fits in a byte.
                const int number = r * kColumns + cell + 1;
                // A level written in the gap wins over the row's digit, but only in this record;
                // levelDigits keeps the digit.
                gaps.push_back({static_cast<char>(number + 40), static_cast<char>(gap.first),
                                gap.second ? *gap.second : lv[static_cast<std::size_t>(cell)]});
            }
        }
        t.variants[2] = grid + levelDigits + (deletionInPlace_ ? "+" : "-");
        for (int g : pointerOrder(gapOrder_, static_cast<int>(gaps.size())))
            t.variants[2] += gaps[static_cast<std::size_t>(g - 1)];
        Text keys = *keys_;
        if (keys.size() > kKeys) throw SourceFault{"the keyboard has at most 18 keys"};
        // The padding _ marks a place without a key, which is why the count below leaves it out.
        keys.resize(kKeys, '_');
        t.counterparts[1] = keys;
        t.countLine = number_;
        int keyCount = 0;
        for (char c : keys) keyCount += c != '_';
        t.count = std::max(2, number_ + keyCount);
        t.items = static_cast<int>(gaps.size());
        return t;
    }

private:
    // Bars are dropped wherever they stand, so they can separate groups of keys but cannot be keys
    // themselves.
    static Text keysOf(const std::string& value)
    {
        std::string keys;
        for (char c : value)
            if (c != '|') keys.push_back(c);
        return sourceText(keys, "the keys");
    }

    int number_ = 0;
    std::vector<std::string> rows_, levels_;
    std::optional<std::string> gapOrder_;
    // Stays unset until a keys: line comes, so finish() can tell a missing line from an empty one.
    std::optional<Text> keys_;
    bool deletionInPlace_ = true;
};

// A grid row between bars with its gaps written back as {x} or {x:L}.
std::string printRow(const Text& grid, int r, const std::map<int, std::pair<char, char>>& gaps)
{
    Text row;
    for (int c = 0; c < kColumns; ++c) {
        // byteAt counts from 1 like the cell numbers, so a cell's level digit lies at 90 + cell.
        const int cell = r * kColumns + c + 1;
        const auto it = gaps.find(cell);
        const char ch = static_cast<char>(byteAt(grid, static_cast<std::size_t>(cell)));
        if (it != gaps.end()) {
            row += '{';
            row += it->second.first;
            // The level is written only where it differs from the row's digit, which parsing would
            // apply anyway.
            if (it->second.second != static_cast<char>(byteAt(grid, static_cast<std::size_t>(90 + cell)))) {
                row += ':';
                row += it->second.second;
            }
            row += '}';
        } else if (ch == '{') {
            row += "{{";
        } else {
            row += ch;
        }
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    // Blanks cut off at the end are restored by parseRow, which pads each row to 15 cells.
    return "row: |" + utf8Of(row) + "|";
}

} // namespace

std::string restorationKey(const TTestTask& t)
{
    std::string s;
    const Text& grid = t.variants[2];
    // Counting from 0, byte 181 is the first gap's cell, 182 its symbol and 183 its level; steps
    // of 3 go from symbol to symbol.
    for (std::size_t at = 182; at + 1 <= grid.size(); at += 3) {
        const auto symbol = static_cast<unsigned char>(grid[at]);
        if (symbol == ' ') s += "_";
        else if (symbol == kDeletion) s += "«";
        else s += utf8Of(Text(1, static_cast<char>(symbol)));
    }
    return s;
}

std::string restorationReviewLines(const TTestTask&, const TTaskOutcome& o)
{
    return "   entered: " + quotedText(o.entered) + "\n";
}

std::unique_ptr<SourceDraft> restorationDraft() { return std::make_unique<RestorationDraft>(); }

std::string restorationSourceLines(const TTestTask& t)
{
    std::ostringstream o;
    const Text& grid = t.variants[2];
    std::map<int, std::pair<char, char>> gaps;
    std::vector<int> cellsInPointerOrder;
    for (std::size_t at = 182; at + 2 <= grid.size(); at += 3) {
        // byteAt counts from 1 and [] from 0, so the same offset gives the cell byte in one and
        // the symbol right after it in the other.
        gaps[byteAt(grid, at) - 40] = {grid[at], grid[at + 1]};
        cellsInPointerOrder.push_back(byteAt(grid, at) - 40);
    }
    if (t.countLine != 0) o << "number: " << t.countLine << "\n";
    // Blank rows are written too; otherwise the six levels: lines below could outnumber the rows,
    // which finish() rejects.
    for (int r = 0; r < kRows; ++r) o << printRow(grid, r, gaps) << "\n";
    if (!std::is_sorted(cellsInPointerOrder.begin(), cellsInPointerOrder.end())) {
        o << "gap-order:";
        // The map is sorted by cell, so the distance is the gap's number in reading order: visits
        // to cells 20, 3 and 40 print as 2 1 3.
        for (int cell : cellsInPointerOrder) o << " " << std::distance(gaps.begin(), gaps.find(cell)) + 1;
        o << "\n";
    }
    const std::string levels = grid.substr(90, 90);
    if (levels != std::string(90, '0'))
        for (int r = 0; r < kRows; ++r) o << "levels: " << levels.substr(static_cast<std::size_t>(r) * kColumns, kColumns) << "\n";
    o << "keys: |" << utf8Of(t.counterparts[1].substr(0, kKeys)) << "|\n";
    if (byteAt(grid, 181) != '+') o << "deletion-in-place: no\n";
    return o.str();
}

QuizQuestion restorationQuestion(const TTestTask&)
{
    QuizQuestion q;
    q.word = "restoration";
    return q;
}
