/*
 * Reads a restoration task's grid and keyboard lines into a board, and replays an entered text
 * over the board's gaps. The replay follows the same rules as live entry, including the closing up
 * of a row after a deletion, so review and time-out booking can work from the entered text alone.
 * Positions in both lines count from 1.
 */
#include "formats/restoration/restoration_board.h"
#include "formats/restoration/restoration_geometry.h"

namespace {

constexpr std::size_t kSwitchPosition = 181;
constexpr std::size_t kFirstGapGroup = 182;

int levelOf(unsigned char digit) { return digit >= '0' && digit <= '2' ? digit - '0' : 0; }

} // namespace

RestorationBoard restorationBoard(const TTestTask& t)
{
    RestorationBoard b;
    const Text& grid = t.variants[2];
    for (std::size_t cell = 1; cell <= kGridCells; ++cell) {
        b.cells[cell] = byteAt(grid, cell);
        b.levels[cell] = levelOf(byteAt(grid, kGridCells + cell));
    }
    b.deletionInPlace = byteAt(grid, kSwitchPosition) == '+';
    // Each gap takes three characters: cell code, expected symbol, level digit. The code is the
    // cell plus 40, so 41 means cell 1; a group whose cell lies off the grid is dropped.
    for (std::size_t at = kFirstGapGroup; at <= grid.size(); at += 3) {
        RestorationGap g;
        g.cell = byteAt(grid, at) - 40;
        g.expected = byteAt(grid, at + 1);
        g.level = levelOf(byteAt(grid, at + 2));
        if (g.cell < 1 || g.cell > kGridCells) continue;
        if (g.expected == ' ' || g.expected == kDeletionSymbol) b.extraKeys = true;
        b.gaps.push_back(g);
    }
    b.picture = t.variants[1];
    const Text& keys = t.counterparts[1];
    for (std::size_t p = 1; p <= 18; ++p) {
        const unsigned char k = byteAt(keys, p);
        b.layout[p] = k == 0 ? '_' : k;
    }
    return b;
}

EntryGlyph entryGlyph(unsigned char symbol, int level, bool visibleSpace)
{
    if (symbol == ' ' && visibleSpace) return {'_', 22};
    return {symbol, level == 0 ? 24 : 18};
}

unsigned char recordCharacter(unsigned char symbol)
{
    if (symbol == ' ') return '_';
    if (symbol == kDeletionSymbol) return 171;
    return symbol;
}

Replay replayEntries(const RestorationBoard& board, const Text& entered, bool hintMode)
{
    Replay r;
    RowShift shift;
    bool shown = false;
    std::size_t k = 0;
    for (char ch : entered) {
        if (k >= board.gaps.size()) break;
        const auto v = static_cast<unsigned char>(ch);
        const RestorationGap& g = board.gaps[k];
        const bool correct = v == g.expected;
        // The symbol is used up but k stays, so the next one is tried on the same gap.
        if (hintMode && !correct && v != kSkipSymbol) {
            shown = true;
            continue;
        }
        const int row = cellRow(g.cell);
        ReplayedGap e;
        e.gap = static_cast<int>(k);
        e.symbol = v;
        e.correct = correct;
        e.afterHint = shown;
        // The place is taken before closeUp(), because a deletion shifts the cells after it and
        // not its own.
        e.place = {g.cell, shift.of(row), g.level};
        e.closesUp = v == kDeletionSymbol && !board.deletionInPlace;
        if (e.closesUp) shift.closeUp(row);
        r.gaps.push_back(e);
        shown = false;
        ++k;
    }
    // A gap left open after a wrong symbol was already booked. In hint mode, with A and B
    // expected, the entry "AX" passes one gap but touches two.
    r.touched = static_cast<int>(k) + (shown ? 1 : 0);
    return r;
}
