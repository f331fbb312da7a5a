/*
 * A readable drawing of the board is packed into the strings a restoration task holds. Each of six
 * rows adds 15 grid cells and its level digits, and each gap adds three bytes; grid, levels,
 * deletion sign and gaps are then joined in that order.
 */
#include "support/restoration_tasks.h"
#include "core/cp1251.h"
#include <algorithm>
#include <stdexcept>

TTestTask restorationTask(const std::vector<std::string>& rows, const std::string& keysUtf8, bool deletionInPlace,
                          const std::vector<std::string>& levelRows)
{
    TTestTask t;
    t.format = TTaskFormat::Restoration;
    t.text = cpText("Вставте пропущені символи.");
    Text grid, levels, gaps;
    for (int r = 0; r < 6; ++r) {
        // A row not given counts as empty and ends up as 15 spaces.
        Text row = r < static_cast<int>(rows.size()) ? cpText(rows[static_cast<std::size_t>(r)]) : Text("||");
        if (row.size() < 2 || row.front() != '|' || row.back() != '|') throw std::runtime_error("a row stands between bars");
        row = row.substr(1, row.size() - 2);
        const std::string lv = r < static_cast<int>(levelRows.size()) ? levelRows[static_cast<std::size_t>(r)]
                                                                         : std::string(15, '0');
        Text cells;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] != '{') {
                cells.push_back(row[i]);
                continue;
            }
            const char symbol = row[i + 1];
            // Indexed by cells filled so far, not by i, because a gap takes several characters but
            // one cell.
            char level = lv[cells.size()];
            std::size_t close = i + 2;
            // In {x:3} close first stands on the colon; the level becomes 3 and close moves two
            // on, to the brace.
            if (row[close] == ':') level = row[close + 1], close += 2;
            if (row[close] != '}') throw std::runtime_error("a gap is written {x} or {x:L}");
            // Cells are numbered 1 to 90 through all rows: the third cell of the second row is 15
            // + 2 + 1 = 18, stored as byte 58.
            const int number = r * 15 + static_cast<int>(cells.size()) + 1;
            gaps += static_cast<char>(number + 40);
            gaps += symbol;
            gaps += level;
            cells.push_back(20);
            i = close;
        }
        if (cells.size() > 15) throw std::runtime_error("a row holds at most 15 cells");
        cells.resize(15, ' ');
        grid += cells;
        levels += lv;
    }
    t.variants[2] = grid + levels + (deletionInPlace ? "+" : "-") + gaps;
    Text keys = cpText(keysUtf8);
    keys.resize(18, '_');
    t.counterparts[1] = keys;
    t.countLine = 0;
    const int keyCount = static_cast<int>(std::count_if(keys.begin(), keys.end(), [](char c) { return c != '_'; }));
    // Counts real keys only, after the padding to 18, and never goes below 2.
    t.count = std::max(2, keyCount);
    t.items = static_cast<int>(gaps.size() / 3);
    return t;
}
