// The signs and Greek letters written with the escape character (the grave
// accent): which typeface and byte a written letter stands for, and the size
// and raise that line a symbol glyph up with the Courier New text around it.
#pragma once
#include "markup/display_list.h"

namespace markup {

struct EscapeGlyph {
    Typeface face = Typeface::Symbol;
    unsigned char byte = 0;
};

// The glyph shown for the byte written after the escape character.
EscapeGlyph escapeGlyph(unsigned char written);

// Size in points and raise in pixels of a Symbol glyph in a layout of cell c.
int symbolGlyphSize(unsigned char symbolByte, int c);
int symbolGlyphRaise(unsigned char symbolByte, int c);

} // namespace markup
