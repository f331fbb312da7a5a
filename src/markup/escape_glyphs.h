// The signs and Greek letters written with the escape character (the grave
// accent): which typeface and byte a written letter stands for.
#pragma once
#include "markup/display_list.h"

namespace markup {

struct EscapeGlyph {
    Typeface face = Typeface::Symbol;
    unsigned char byte = 0;
};

// The glyph shown for the byte written after the escape character.
EscapeGlyph escapeGlyph(unsigned char written);

} // namespace markup
