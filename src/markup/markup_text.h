// A mark-up text prepared for layout: the bytes of the author's text turned
// into cells (literal brackets, escapes, the two comparison signs, blanks the
// layout needs) and the fraction and system groups with their stored parts.
#pragma once
#include "core/text.h"

#include <array>
#include <vector>

namespace markup {

constexpr int kMaxBraceGroups = 20;
constexpr int kMaxFillIns = 10;

// Mark-up bytes of the code page.
constexpr unsigned char kLineBreak = 0xB6; // ¶
constexpr unsigned char kFillIn = 0x8B;    // ‹
constexpr unsigned char kBold = 0xA4;      // ¤
constexpr unsigned char kUnderline = 0xA2; // ў
constexpr unsigned char kItalic = 0x9F;    // џ
constexpr unsigned char kOverline = 0xA1;  // Ў
constexpr unsigned char kArcMark = 0x99;   // ™
constexpr unsigned char kStroke = 0x9D;    // ќ
constexpr unsigned char kEscape = 0x60;    // grave accent

enum class CellKind : unsigned char {
    Plain,          // the byte itself, mark-up or glyph
    LiteralBracket, // [[ or ]]: a bracket glyph, no script
    Escape,         // the grave accent and the byte after it
    GreaterEqual,
    LessEqual,
    Placeholder,    // lets a root open as the first thing of a fraction part
    LeadBlank,      // keeps a part that starts with a script bracket off the brace
};

struct Cell {
    unsigned char byte = 0;
    CellKind kind = CellKind::Plain;
    signed char group = -1; // for the { and } of a fraction or system: its group

    bool is(unsigned char b) const { return kind == CellKind::Plain && byte == b; }
};

// A fraction or system. The longer part stays in the line between its braces;
// the other is stored and put back when the layout reaches the closing brace.
struct BraceGroup {
    std::vector<Cell> stored;
    bool upperStored = false; // the stored part is the upper line
    bool system = false;      // written with ^: a brace instead of a bar
    int storedVisible = 0;
};

struct PreparedText {
    std::vector<Cell> cells;
    std::vector<BraceGroup> groups;
    int lineFactor = 1;        // w: 2 leaves room for two-line constructs
    bool extraSpacing = false; // wrapped lines of a fill-in text lie wider apart
    int fillInMarkers = 0;     // markers named, at most ten
};

// Characters of the fill-in boxes 1..10, as blanks are reserved for them.
using FillInLengths = std::array<int, kMaxFillIns>;

PreparedText prepareMarkup(TextView text, const FillInLengths& fillInLengths);

// Cells of a part that count for centring: all but its roots and script brackets.
int visibleLength(const std::vector<Cell>& part);

} // namespace markup
