// What the mark-up layout hands to the raster: glyph cells, lines, arcs,
// ellipse halves and plotted brace points in pixel coordinates of the slot
// bitmap, plus the places of the fill-in boxes. Plain data, so tests read a
// layout without any font or painter.
#pragma once
#include <vector>

namespace markup {

// The two typefaces the layout asks for. Symbol glyphs carry a byte of the
// symbol encoding; the raster maps it to its Unicode character.
enum class Typeface : unsigned char { CourierNew, Symbol };

struct Glyph {
    unsigned char byte = 0; // cp1251 for Courier New, symbol encoding for Symbol
    Typeface face = Typeface::CourierNew;
    int size = 0;           // points at 96 pixels per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int raise = 0;          // already applied to y; kept for the reader
    int x = 0;              // top-left corner of the glyph's character box
    int y = 0;
    int cell = 0;           // the advance of the grid cell the glyph stands in
};

struct Line {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int pen = 1;
};

// An arc of the ellipse inscribed in the box, drawn counter-clockwise on the
// screen from where the ray from the box centre toward (startX, startY) meets
// the ellipse to where the ray toward (endX, endY) meets it.
struct Arc {
    int left = 0, top = 0, right = 0, bottom = 0;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    int pen = 1;
};

// The upper or lower half of the ellipse inscribed in the box.
struct HalfEllipse {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool upper = true;
    int pen = 1;
};

// One plotted point of a system brace: a size x size square at (x, y).
struct Dot {
    int x = 0, y = 0;
    int size = 1;
};

// Top-left of the cell of a fill-in marker and the cell size of its rendering.
struct FillInAnchor {
    int x = 0, y = 0;
    int cell = 0;
};

struct DisplayList {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<HalfEllipse> halves;
    std::vector<Dot> dots;
    std::vector<FillInAnchor> anchors; // anchors[k - 1] belongs to fill-in box k
    int usedFillIns = 0;               // boxes 1..usedFillIns are named by the text
    int size = 0;                      // the base size S of the final layout
    int cell = 0;                      // its cell c
    bool clipped = false;              // did not fit even at the smallest size
};

// The rectangle [left, right) x [top, bottom) an entry can paint into, so that
// the layout can drop what lies wholly outside the bitmap and a reader can
// check that nothing does.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool meets(int width, int height) const { return left < width && top < height && right > 0 && bottom > 0; }
};

Box boxOf(const Glyph& g);
Box boxOf(const Line& l);
Box boxOf(const Arc& a);
Box boxOf(const HalfEllipse& h);
Box boxOf(const Dot& d);

} // namespace markup
