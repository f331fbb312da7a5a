// The mark-up layout on its own: texts in, cells and primitives out. The
// figures are worked out by hand from the cell grid: at base size 64 the cell
// c is 48, a script glyph has size 36 and advances 30, the first line of a
// single-pitch text stands at y = 24 and that of a double-pitch text at 64.
#include "core/cp1251.h"
#include "markup/layout_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace markup;

namespace {

struct G {
    int byte, x, y, size;
    bool operator==(const G&) const = default;
};
struct L {
    int x1, y1, x2, y2, pen;
    bool operator==(const L&) const = default;
};

std::ostream& operator<<(std::ostream& os, const G& g)
{
    return os << "{" << g.byte << " at " << g.x << "," << g.y << " size " << g.size << "}";
}
std::ostream& operator<<(std::ostream& os, const L& l)
{
    return os << "{" << l.x1 << "," << l.y1 << " -> " << l.x2 << "," << l.y2 << " pen " << l.pen << "}";
}

std::vector<G> glyphsOf(const DisplayList& dl)
{
    std::vector<G> out;
    for (const auto& g : dl.glyphs) out.push_back({g.byte, g.x, g.y, g.size});
    return out;
}

std::vector<L> linesOf(const DisplayList& dl)
{
    std::vector<L> out;
    for (const auto& l : dl.lines) out.push_back({l.x1, l.y1, l.x2, l.y2, l.pen});
    return out;
}

// The text must outlive the request, which only views it.
LayoutRequest requestFor(const Text& text, int width = 845, int height = 346)
{
    LayoutRequest r;
    r.text = text;
    r.width = width;
    r.height = height;
    return r;
}

DisplayList layout(const Text& text, int width = 845, int height = 346, int maxSize = 64, bool bold = false)
{
    LayoutRequest r = requestFor(text, width, height);
    r.maximumSize = maxSize;
    r.bold = bold;
    return LayoutMarkup(r);
}

struct LayoutCase {
    const char* what;
    const char* text; // UTF-8 of the source; the layout gets its cp1251 bytes
    int cell;
    std::vector<G> glyphs;
    std::vector<L> lines;
};

const LayoutCase kCases[] = {
    {"an empty text keeps the largest cell", "", 48, {}, {}},
    {"a subscript is lowered by c, drawn smaller and a quarter cell up", "H[2]O", 48,
     {{'H', 48, 24, 64}, {'2', 96, 60, 36}, {'O', 126, 24, 64}}, {}},
    {"a superscript is raised by c/5", "x]2[", 48, {{'x', 48, 24, 64}, {'2', 96, 15, 36}}, {}},
    {"the column return puts the subscript under the superscript", "x]2[~[1]", 48,
     {{'x', 48, 24, 64}, {'2', 96, 15, 36}, {'1', 96, 60, 36}}, {}},
    {"doubled brackets are literal brackets", "[[1]]", 48,
     {{'[', 48, 24, 64}, {'1', 96, 24, 64}, {']', 144, 24, 64}}, {}},
    {"a superscript followed by [[ keeps the bracket raised", "x]2[[1]", 48,
     {{'x', 48, 24, 64}, {'2', 96, 15, 36}, {'[', 126, 15, 36}, {'1', 156, 15, 36}}, {}},
    {"fraction of equal parts: the lower part is stored and centred", "{1\\2}", 48,
     {{'1', 72, 16, 64}, {'2', 72, 112, 64}}, {{72, 104, 120, 104, 2}}},
    {"the longer upper part stays in the line, the 2 is centred below", "{a+b\\2}", 48,
     {{'a', 72, 16, 64}, {'+', 120, 16, 64}, {'b', 168, 16, 64}, {'2', 120, 112, 64}},
     {{72, 104, 216, 104, 2}}},
    {"the longer lower part stays in the line, the 1 is centred above", "{1\\a+b}", 48,
     {{'a', 72, 112, 64}, {'+', 120, 112, 64}, {'b', 168, 112, 64}, {'1', 120, 16, 64}},
     {{72, 104, 216, 104, 2}}},
    {"a blank part makes an arrow under the text", "{t\\ }", 48, {{'t', 72, 16, 64}},
     {{72, 104, 120, 104, 2}, {120, 104, 104, 92, 2}, {120, 104, 104, 116, 2}}},
    {"an = part makes two opposite arrows", "{t\\=}", 48, {{'t', 72, 16, 64}},
     {{72, 104, 120, 104, 2},
      {120, 104, 104, 92, 2},
      {120, 104, 104, 116, 2},
      {120, 124, 72, 124, 2},
      {72, 124, 88, 136, 2},
      {72, 124, 88, 112, 2}}},
    {"a system: both lines left-aligned, a brace of two strokes", "{x+y=5^x-y=1}", 48,
     {{'x', 72, 16, 64}, {'+', 120, 16, 64}, {'y', 168, 16, 64}, {'=', 216, 16, 64}, {'5', 264, 16, 64},
      {'x', 72, 112, 64}, {'-', 120, 112, 64}, {'y', 168, 112, 64}, {'=', 216, 112, 64}, {'1', 264, 112, 64}},
     {{64, 48, 64, 96, 1}, {64, 128, 64, 177, 1}}},
    {"a root of degree 3: small degree, heavy hook, light bar", "#3x+1#", 48,
     {{'3', 72, 15, 38}, {'x', 144, 24, 64}, {'+', 192, 24, 64}, {'1', 240, 24, 64}},
     {{80, 70, 96, 62, 2}, {96, 62, 112, 96, 2}, {112, 96, 132, 21, 1}, {132, 21, 284, 21, 1}}},
    {"a square root shows no degree", "#2x#", 48, {{'x', 144, 24, 64}},
     {{80, 70, 96, 62, 2}, {96, 62, 112, 96, 2}, {112, 96, 132, 21, 1}, {132, 21, 188, 21, 1}}},
    {"an integral with limits above and below, then f", "$]b[~[a]f", 48,
     {{'b', 96, -5, 36}, {'a', 96, 160, 36}, {'f', 126, 64, 64}}, {{72, 52, 72, 173, 1}}},
    {"greater or equal takes one cell and gets a double bar", "a>=b", 48,
     {{'a', 48, 24, 64}, {'>', 96, 24, 64}, {'b', 144, 24, 64}},
     {{101, 96, 140, 96, 1}, {101, 95, 140, 95, 1}}},
    {"a line break at the start of a text breaks nothing", "¶a", 48, {{'a', 48, 24, 64}}, {}},
    {"two line breaks give one", "a¶¶b", 48, {{'a', 48, 24, 64}, {'b', 48, 120, 64}}, {}},
};

TEST(LayoutMarkup, EdgeCasesOfTheMarkUp)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const DisplayList dl = layout(cpText(c.text));
        EXPECT_EQ(dl.cell, c.cell);
        EXPECT_FALSE(dl.clipped);
        EXPECT_EQ(glyphsOf(dl), c.glyphs);
        EXPECT_EQ(linesOf(dl), c.lines);
    }
}

TEST(LayoutMarkup, EmptyTextNeedsTwoLinePitchesAndTheFirstLine)
{
    // 2wc + y0 = 96 + 24 = 120 at size 64; one pixel less drops to size 62.
    EXPECT_EQ(layout("", 845, 120).cell, 48);
    const DisplayList smaller = layout("", 845, 119);
    EXPECT_EQ(smaller.size, 62);
    EXPECT_EQ(smaller.cell, 47);
}

TEST(LayoutMarkup, EscapesGiveGreekLettersAndUkrainianLetters)
{
    const DisplayList alpha = layout(cpText("`a"));
    ASSERT_EQ(alpha.glyphs.size(), 1u);
    EXPECT_EQ(alpha.glyphs[0].face, Typeface::Symbol);
    EXPECT_EQ(alpha.glyphs[0].byte, 0x61);
    // At the text's size and on its line, as a letter of it.
    EXPECT_EQ(alpha.glyphs[0].size, 64);
    EXPECT_EQ(alpha.glyphs[0].raise, 0);
    EXPECT_EQ(alpha.glyphs[0].y, 24);

    const DisplayList ghe = layout(cpText("`г"));
    ASSERT_EQ(ghe.glyphs.size(), 1u);
    EXPECT_EQ(ghe.glyphs[0].face, Typeface::CourierNew);
    EXPECT_EQ(ghe.glyphs[0].byte, 0xB4); // ґ
    EXPECT_EQ(ghe.glyphs[0].size, 64);
    EXPECT_EQ(ghe.glyphs[0].raise, 0);

    // The signs under Cyrillic letters: з gives <=, м the right arrow; in a
    // superscript they shrink with the letters beside them.
    const DisplayList signs = layout(cpText("`з`м`D x]`p["));
    ASSERT_EQ(signs.glyphs.size(), 5u);
    EXPECT_EQ(signs.glyphs[0].byte, 0xA3);
    EXPECT_EQ(signs.glyphs[1].byte, 0xAE);
    EXPECT_EQ(signs.glyphs[2].byte, 'D');
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(signs.glyphs[static_cast<std::size_t>(k)].size, 64) << k;
        EXPECT_EQ(signs.glyphs[static_cast<std::size_t>(k)].y, 24) << k;
    }
    EXPECT_EQ(signs.glyphs[4].byte, 'p');
    EXPECT_EQ(signs.glyphs[4].size, 64 - 3 * 48 / 5);
    EXPECT_EQ(signs.glyphs[4].y, 24 - 48 / 5);
}

TEST(LayoutMarkup, AWordTooWideForTheBoxShrinksTheTextUntilItFitsOnALine)
{
    // Ten cells fit a 300-pixel box once 12c < 300, that is from c = 24 (size 32).
    const DisplayList dl = layout("xxxxxxxxxx", 300, 346);
    EXPECT_EQ(dl.size, 32);
    EXPECT_EQ(dl.cell, 24);
    ASSERT_EQ(dl.glyphs.size(), 10u);
    EXPECT_EQ(dl.glyphs.back().y, dl.glyphs.front().y);
}

TEST(LayoutMarkup, WrappedLinesOfAFillInTextLieWiderApart)
{
    // In a 300-pixel box at c = 48 "aaa" fills the line; "bbb" wraps.
    const DisplayList plain = layout("aaa bbb", 300, 400);
    const DisplayList fillIn = layout(cpText("aaa bbb‹"), 300, 400);
    ASSERT_EQ(plain.cell, 48);
    ASSERT_EQ(fillIn.cell, 48);
    EXPECT_EQ(plain.glyphs[3].y, 24 + 96);
    EXPECT_EQ(fillIn.glyphs[3].y, 24 + 96 + 19); // 2c + round(0.4 c)
    // A line broken by ¶ is 2c further, spacing or not.
    const DisplayList broken = layout(cpText("‹¶b"), 300, 400);
    EXPECT_EQ(broken.glyphs.back().y, 24 + 96);
}

TEST(LayoutMarkup, FillInMarkersReserveBlanksAndRecordTheirCells)
{
    const Text text = cpText("a‹b‹c");
    LayoutRequest r = requestFor(text);
    r.fillInLengths = {3, 1};
    const DisplayList dl = LayoutMarkup(r);
    EXPECT_EQ(dl.usedFillIns, 2);
    ASSERT_EQ(dl.anchors.size(), 2u);
    EXPECT_EQ(dl.anchors[0].x, 96);
    EXPECT_EQ(dl.anchors[0].y, 24);
    EXPECT_EQ(dl.anchors[0].cell, 48);
    // a, marker, three blanks, b: the second marker is the sixth cell after a.
    EXPECT_EQ(dl.anchors[1].x, 96 + 5 * 48);
    // The marker's own glyph is drawn; the box covers it.
    EXPECT_EQ(std::count_if(dl.glyphs.begin(), dl.glyphs.end(), [](const Glyph& g) { return g.byte == 0x8B; }), 2);
}

TEST(LayoutMarkup, MarkersBeyondTheTenthGetNoBox)
{
    Text text;
    for (int i = 0; i < 12; ++i) text += cpText("‹");
    LayoutRequest r = requestFor(text);
    r.fillInLengths.fill(1);
    const DisplayList dl = LayoutMarkup(r);
    EXPECT_EQ(dl.usedFillIns, 10);
    EXPECT_EQ(dl.anchors.size(), 10u);
    // Ten markers with one blank each and two bare ones: 22 cells in a row.
    EXPECT_EQ(dl.glyphs.back().x - dl.glyphs.front().x, 21 * dl.cell);
}

TEST(LayoutMarkup, GroupsBeyondTheTwentiethAreShownAsWritten)
{
    Text text;
    for (int i = 0; i < 21; ++i) text += "{1\\2}";
    const DisplayList dl = layout(text, 4000, 2000, 16);
    // Twenty bars; the last group's braces and backslash are glyphs.
    EXPECT_EQ(dl.lines.size(), 20u);
    const auto shown = [&](int b) {
        return std::count_if(dl.glyphs.begin(), dl.glyphs.end(), [b](const Glyph& g) { return g.byte == b; });
    };
    EXPECT_EQ(shown('{'), 1);
    EXPECT_EQ(shown('\\'), 1);
    EXPECT_EQ(shown('}'), 1);
}

TEST(LayoutMarkup, EachGroupIsAFractionOrASystemByItsOwnSeparator)
{
    const DisplayList dl = layout("{a^b}{1\\2}", 845, 346);
    EXPECT_FALSE(dl.dots.empty());       // the system's brace
    ASSERT_FALSE(dl.lines.empty());
    const L bar = linesOf(dl).back();    // the fraction's bar, after the brace
    EXPECT_EQ(bar.y1, bar.y2);
    EXPECT_EQ(bar.y1, 64 + 40);
}

TEST(LayoutMarkup, BracesWithoutSeparatorAreGlyphsEvenBesideAFraction)
{
    const DisplayList dl = layout("{x}+{1\\2}", 845, 346);
    EXPECT_EQ(dl.glyphs[0].byte, '{');
    EXPECT_EQ(dl.glyphs[2].byte, '}');
    EXPECT_EQ(dl.lines.size(), 1u);
    // Any fraction in the text takes the double pitch, so its upper part stays on the slot.
    EXPECT_EQ(dl.glyphs[0].y, 64);
}

TEST(LayoutMarkup, SystemBraceTipLiesBetweenTheTwoLines)
{
    const DisplayList dl = layout("{x+y=5^x-y=1}");
    // M = 72, M' = 80, y = 64: the tip is at (M' - 2c/3, y + c).
    const auto tip = std::find_if(dl.dots.begin(), dl.dots.end(), [](const Dot& d) { return d.x == 48 && d.y == 112; });
    EXPECT_NE(tip, dl.dots.end());
    const auto leftmost = std::min_element(dl.dots.begin(), dl.dots.end(), [](const Dot& a, const Dot& b) { return a.x < b.x; });
    EXPECT_EQ(leftmost->x, 48);
    for (const auto& d : dl.dots) EXPECT_EQ(d.size, 1);
    // Bold at c > 20 plots 2 x 2 points and strokes of width 2.
    const DisplayList bold = layout("{x+y=5^x-y=1}", 845, 346, 64, true);
    for (const auto& d : bold.dots) EXPECT_EQ(d.size, 2);
    EXPECT_EQ(bold.lines[0].pen, 2);
}

TEST(LayoutMarkup, IntegralSignHasItsTwoHooks)
{
    const DisplayList dl = layout("$]b[~[a]f");
    ASSERT_EQ(dl.halves.size(), 2u);
    EXPECT_TRUE(dl.halves[0].upper);
    EXPECT_EQ((std::array{dl.halves[0].left, dl.halves[0].top, dl.halves[0].right, dl.halves[0].bottom}),
              (std::array{72, 40, 96, 64}));
    EXPECT_FALSE(dl.halves[1].upper);
    EXPECT_EQ((std::array{dl.halves[1].left, dl.halves[1].top, dl.halves[1].right, dl.halves[1].bottom}),
              (std::array{48, 160, 72, 184}));
}

TEST(LayoutMarkup, TogglesLastToTheEndOfTheWord)
{
    const DisplayList dl = layout(cpText("a¤bc d_e"));
    ASSERT_EQ(dl.glyphs.size(), 5u);
    EXPECT_FALSE(dl.glyphs[0].bold);
    EXPECT_TRUE(dl.glyphs[1].bold);
    EXPECT_TRUE(dl.glyphs[2].bold);
    EXPECT_FALSE(dl.glyphs[3].bold);
    // The toggle takes no cell.
    EXPECT_EQ(dl.glyphs[1].x, 96);

    // A bold request makes a bold word bold italic and all the rest bold.
    const DisplayList req = layout(cpText("a¤b џc"), 845, 346, 64, true);
    EXPECT_TRUE(req.glyphs[0].bold && !req.glyphs[0].italic);
    EXPECT_TRUE(req.glyphs[1].bold && req.glyphs[1].italic);
    EXPECT_TRUE(req.glyphs[2].bold && !req.glyphs[2].italic);
}

TEST(LayoutMarkup, OverlineStrokeAndArcMarkTheNextCharacter)
{
    const DisplayList dl = layout(cpText("Ўaќb™cd"));
    ASSERT_EQ(dl.glyphs.size(), 4u);
    const auto lines = linesOf(dl);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (L{48, 32, 96, 32, 1}));                // over a at x = 48
    EXPECT_EQ(lines[1], (L{96 + 24, 24 + 12, 96 + 40, 24 - 8, 2})); // over b
    ASSERT_EQ(dl.arcs.size(), 1u);
    const Arc& arc = dl.arcs[0];
    EXPECT_EQ((std::array{arc.left, arc.top, arc.right, arc.bottom}), (std::array{144 + 12, 24, 144 + 84, 72}));
}

TEST(LayoutMarkup, AMarkAfterAConsumedCharacterIsStillMarkUp)
{
    // A line break right after a fraction or a root breaks the line, and an
    // escape right after a toggle is still a Greek letter.
    const DisplayList fraction = layout(cpText("{1\\2}¶x"), 845, 600);
    EXPECT_EQ(fraction.glyphs.back().byte, 'x');
    EXPECT_EQ(fraction.glyphs.back().x, 48);
    const DisplayList root = layout(cpText("#2x#¶y"));
    EXPECT_EQ(root.glyphs.back().byte, 'y');
    EXPECT_EQ(root.glyphs.back().x, 48);
    const DisplayList greek = layout(cpText("¤`a"));
    ASSERT_EQ(greek.glyphs.size(), 1u);
    EXPECT_EQ(greek.glyphs[0].face, Typeface::Symbol);
    EXPECT_TRUE(greek.glyphs[0].bold);
}

TEST(LayoutMarkup, GlyphOffsetMovesGlyphsOnly)
{
    const Text text = cpText("{1\\2}");
    LayoutRequest r = requestFor(text);
    const DisplayList dark = LayoutMarkup(r);
    r.glyphOffset = -4;
    const DisplayList light = LayoutMarkup(r);
    ASSERT_EQ(dark.glyphs.size(), light.glyphs.size());
    for (std::size_t i = 0; i < dark.glyphs.size(); ++i) {
        EXPECT_EQ(light.glyphs[i].x, dark.glyphs[i].x - 4);
        EXPECT_EQ(light.glyphs[i].y, dark.glyphs[i].y - 4);
    }
    EXPECT_EQ(linesOf(light), linesOf(dark));
    EXPECT_EQ(light.cell, dark.cell);
}

TEST(LayoutMarkup, MeasuringGivesTheCellAndNoPrimitives)
{
    const Text text = cpText("{a+b\\2} і #3x#");
    LayoutRequest r = requestFor(text, 300, 120);
    const int drawn = LayoutMarkup(r).cell;
    r.draw = false;
    const DisplayList measured = LayoutMarkup(r);
    EXPECT_EQ(measured.cell, drawn);
    EXPECT_TRUE(measured.glyphs.empty());
    EXPECT_TRUE(measured.lines.empty());
}

TEST(LayoutMarkup, ATextThatNeverFitsIsDrawnAtTheSmallestSizeAndCut)
{
    const DisplayList dl = layout("abcdefghijklmnopqrstuvwxyz", 20, 30);
    EXPECT_EQ(dl.size, kSmallestSize);
    EXPECT_EQ(dl.cell, 3);
    EXPECT_TRUE(dl.clipped);
    for (const auto& g : dl.glyphs) EXPECT_TRUE(boxOf(g).meets(20, 30));
    EXPECT_FALSE(dl.glyphs.empty());
    // Nothing at all fits a box of no height; nothing is left to draw.
    const DisplayList none = layout("abc", 100, 0);
    EXPECT_TRUE(none.clipped);
    EXPECT_TRUE(none.glyphs.empty());
}

TEST(LayoutMarkup, TheSearchStepsDownOnePointAtATime)
{
    // Fifteen cells fit beside the margins while 15 < ceil((width - 2c) / c):
    // at 845 pixels the largest cell does, at 600 the first is c = 35 (size
    // 46; size 47 has c = 36).
    const DisplayList dl = layout("aaaaaaaaaaaaaaa");
    EXPECT_EQ(dl.cell, 48);
    const DisplayList narrow = layout("aaaaaaaaaaaaaaa", 600, 346);
    EXPECT_EQ(narrow.cell, 35);
    EXPECT_EQ(narrow.size, 46);
}

} // namespace
