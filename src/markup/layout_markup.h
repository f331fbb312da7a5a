// The mark-up layout: a text of a test laid out on a monospaced cell grid at
// the largest size that fits the box, as a display list. Integer arithmetic
// on cells only; no font is ever asked for a width.
#pragma once
#include "core/text.h"
#include "markup/display_list.h"
#include "markup/markup_text.h"

namespace markup {

// The smallest base size the search goes down to. A text that does not fit
// even there is laid out at this size and cut by the box.
constexpr int kSmallestSize = 4;
// Sizes above this are taken as this; the title at triple size asks for 192.
constexpr int kLargestSize = 512;

struct LayoutRequest {
    TextView text;
    int width = 0;
    int height = 0;
    bool bold = false;        // every glyph bold
    bool draw = true;         // false: only the cell size is wanted
    int maximumSize = 64;     // the largest base size to try, in points
    int glyphOffset = 0;      // moves glyphs only (the light copy of the title)
    FillInLengths fillInLengths{};
};

DisplayList LayoutMarkup(const LayoutRequest& request);

} // namespace markup
