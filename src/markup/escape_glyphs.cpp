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

} // namespace markup
