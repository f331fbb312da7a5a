// A laid-out text moved across to the middle of its box. The layout starts
// every line one cell in from the left; in a window stretched sideways (a
// wide screen without "Пропорційно") a short text would then stand at the
// left of a wide empty box.
#pragma once
#include "markup/display_list.h"

namespace markup {

// How far right the list is to move so that the room right of its widest
// line equals the room left of its first cell; 0 when the text fills the width.
int centringShift(const DisplayList& list, int width);
// Everything of the list (glyphs, lines, arcs, dots and the fill-in anchors)
// moved right by dx.
void shiftAcross(DisplayList& list, int dx);

} // namespace markup
