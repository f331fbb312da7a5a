#include "markup/escape_glyphs.h"

namespace markup {

EscapeGlyph escapeGlyph(unsigned char written)
{
    // Two Cyrillic letters stand for the Ukrainian letters the old keyboards
    // lacked; the others after them name mathematical signs.
    switch (written) {
    case 0xE3: return {Typeface::CourierNew, 0xB4}; // г -> ґ
    case 0xC3: return {Typeface::CourierNew, 0xA5}; // Г -> Ґ
    case 0xE7: return {Typeface::Symbol, 0xA3};     // з -> less or equal
    case 0xE8: return {Typeface::Symbol, 0xB1};     // и -> plus-minus
    case 0xE9: return {Typeface::Symbol, 0xBB};     // й -> almost equal
    case 0xEA: return {Typeface::Symbol, 0xAC};     // к -> left arrow
    case 0xEB: return {Typeface::Symbol, 0xAD};     // л -> up arrow
    case 0xEC: return {Typeface::Symbol, 0xAE};     // м -> right arrow
    case 0xED: return {Typeface::Symbol, 0xAF};     // н -> down arrow
    case 0xEE: return {Typeface::Symbol, 0xAB};     // о -> left-right arrow
    case 0xEF: return {Typeface::Symbol, 0xA9};     // п -> heart
    case 0xF0: return {Typeface::Symbol, 0xA5};     // р -> infinity
    default: return {Typeface::Symbol, written};
    }
}

namespace {

// Lower-case Greek letters and the almost-equal sign sit higher and larger.
bool isSmallSymbol(unsigned char b) { return (b >= 0x5E && b <= 0x81) || b == 0xBB; }

struct RaiseRow {
    int lastCell;
    int small; // raise correction of the small symbols
    int other; // raise correction of every other symbol
};

const RaiseRow* raiseRow(int c)
{
    static const RaiseRow kRows[] = {
        {8, 2, -4},   {9, 0, -4},   {10, 1, -4},  {11, 2, -4},  {12, 1, -4},  {13, 1, -6},
        {14, 1, -5},  {16, 0, -6},  {17, 0, -5},  {18, -2, -7}, {19, 0, -9},  {20, 0, -8},
        {21, 0, -6},  {22, -1, -6}, {23, 1, -4},  {24, -2, -6}, {25, -1, -12}, {27, -1, -6},
        {64, -4, -6},
    };
    for (const auto& row : kRows)
        if (c <= row.lastCell) return &row;
    return nullptr;
}

} // namespace

int symbolGlyphSize(unsigned char b, int c)
{
    if (isSmallSymbol(b)) return c + 3;
    if (b == 0xAB || b == 0xAE) return c > 16 ? c - 5 : c - 3;
    return c - 1;
}

int symbolGlyphRaise(unsigned char b, int c)
{
    const RaiseRow* row = raiseRow(c);
    if (isSmallSymbol(b)) return c / 6 + (row ? row->small : 0);
    int raise = c / 6 + (row ? row->other : 0);
    if (b < 0x41) raise += 5;
    if (b == 0x2C) raise += c;
    return raise;
}

} // namespace markup
