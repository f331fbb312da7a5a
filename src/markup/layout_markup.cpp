/*
 * Finds the largest base size at which a marked-up text fits its box and records the glyphs and
 * strokes of that layout. LayoutMarkup prepares the text once, then steps the size down. At each
 * size fittingPass makes a quick check by word breaks and script shifts, and drawingPass walks the
 * cells again with fractions, roots and marks and may still refuse the size. Both begin with
 * startPass and share the position, the script state and the word check. At the smallest size the
 * drawing is kept even when it overflows, and result drops what lies outside the box.
 */
#include "markup/layout_markup.h"

#include "core/rounding.h"
#include "markup/escape_glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace markup {

namespace {

enum class Script : unsigned char { None, Sub, Sup };
enum class Fit : unsigned char { Fits, Break, TooLong };

// What a pass has done to a cell of the text it walks.
enum class Overlay : unsigned char {
    None,
    Blank, // the degree of a root, shown as an empty cell
    Space, // the = of a double arrow, which the arrows replace
};

// A group's closing brace is met twice: in Open it sends the walk into the stored part, in
// StoredIn it ends the group. The phase tells the two visits apart.
enum class GroupPhase : unsigned char { Waiting, Open, StoredIn, Closed };
enum class GroupLook : unsigned char { Bar, Arrow, DoubleArrow, Brace };

// The word check skips the cells that take no room: script brackets, the
// column return and three of the toggles.
bool counted(const Cell& c)
{
    if (c.kind != CellKind::Plain) return true;
    switch (c.byte) {
    case '[':
    case ']':
    case '~':
    case kOverline:
    case kUnderline:
    case kBold: return false;
    default: return true;
    }
}

// A place in the text as the drawing pass sees it: the prepared cells, with
// the stored part of a group read in front of its closing brace.
struct Cursor {
    int group = -1; // >= 0: inside the stored part of that group
    int pos = 0;
};

struct GroupState {
    GroupPhase phase = GroupPhase::Waiting;
    GroupLook look = GroupLook::Bar;
    int m = 0; // x where the parts start
    int n = 0; // x where the in-line part ended
};

// The cell counts taken in the constructor hold for every size; the geometry and the drawing
// states belong to one pass. The class keeps references to the request and the prepared text, so
// both must outlive it.
class Layouter {
public:
    Layouter(const LayoutRequest& request, const PreparedText& text);

    // Each returns true when the text overflowed the box at base size s.
    bool fittingPass(int s);
    bool drawingPass(int s, bool atSmallestSize);

    DisplayList result(int s, bool clipped);

private:
    void startPass(int s);
    bool startsOverflowing() const { return request_.height - 2 * w_ * c_ < y0_; }
    int scriptShrink() const { return script_ == Script::None ? 0 : 3 * c_ / 5; }
    // The advance inside a script: with c = 15 the size shrinks by 9 and the cell narrows to 15 -
    // 6 = 9.
    int scriptAdvance() const { return c_ - 2 * (3 * c_ / 5) / 3; }
    int advanceOf(const Cell& cell, int a) const;

    Fit wordFit(long long count, bool firstCounted, bool firstIsSpace, int a, long long* sum) const;
    void newLine() { x_ = c_, y_ += pitch_ + spacing_; }
    bool pastBottom() const { return y_ > request_.height - 2 * w_ * c_; }
    void lineBreakMark();
    void bracket(unsigned char b);

    // Walking the text in the drawing pass.
    bool valid(Cursor cur) const;
    const Cell& at(Cursor cur) const;
    Cursor next(Cursor cur) const;
    std::size_t flat(Cursor cur) const;
    long long runAt(Cursor cur) const;
    long long countFrom(Cursor cur) const;
    bool stopFallsBeforeBracket(Cursor cur, int a) const;
    bool breakLineBefore(Cursor cur, int a, bool atSmallestSize, bool* overflowed);

    void applyRules(Cursor& cur, int a, int shrink);
    bool braceRules(Cursor& cur, const Cell& cell);
    void place(Cursor& cur, int advance);
    void glyph(unsigned char byte, Typeface face, int size, int raise, int x, int y);
    void line(int x1, int y1, int x2, int y2) { line(x1, y1, x2, y2, pen_); }
    void line(int x1, int y1, int x2, int y2, int pen);
    void integralSign();
    void rootDegree(Cursor cur);
    void radical();
    void groupClosing(const BraceGroup& g, const GroupState& gs);
    void systemBrace(int m);
    void marksOver();

    const LayoutRequest& request_;
    const PreparedText& text_;
    std::vector<long long> mainRun_;                 // counted cells up to the next space
    std::vector<std::vector<long long>> storedRun_;  // the same inside the stored parts
    std::vector<int> closeOf_;                       // index of each group's closing brace
    std::vector<std::size_t> storedStart_;           // flat index of each stored part

    // Geometry of the pass.
    int s_ = 0, c_ = 0, w_ = 1, pitch_ = 0, spacing_ = 0, y0_ = 0;
    int x_ = 0, y_ = 0;
    Script script_ = Script::None;
    int placedInScript_ = 0, lastPlacedX_ = 0;
    // Cells placed in the script closed last and the x of its last cell; the column return works
    // back from them.
    int closedPlaced_ = 0, closedLastX_ = 0;

    // Drawing states, reset for every drawing pass.
    bool bold_ = false, italic_ = false, underline_ = false;
    bool overlineNext_ = false, arcNext_ = false, strokeNext_ = false;
    bool integral_ = false;
    // Reaches 4 when both limits of an integral sign have been opened and closed.
    int bracketsSinceSign_ = 0;
    bool rootOpen_ = false;
    int rootStart_ = 0;
    int inFraction_ = 0;
    bool wordSetInPlace_ = false;
    // Keeps the width set by the last root, group, stroke or arc, so an overline, which sets none,
    // is drawn with that width.
    int pen_ = 1;
    std::vector<GroupState> groups_;
    std::vector<Overlay> overlay_;

    DisplayList out_;
};

Layouter::Layouter(const LayoutRequest& request, const PreparedText& text)
    : request_(request), text_(text)
{
    const auto& cells = text_.cells;
    const std::size_t n = cells.size();
    mainRun_.assign(n, 0);
    // Counts backwards so that a cell adds itself to the run behind it; a space stays 0 and ends
    // the run. For "x[2] y" the runs are 2, 1, 1, 0, 0, 1.
    for (std::size_t i = n; i-- > 0;) {
        if (cells[i].is(' ')) continue;
        mainRun_[i] = (counted(cells[i]) ? 1 : 0) + (i + 1 < n ? mainRun_[i + 1] : 0);
    }
    closeOf_.assign(text_.groups.size(), -1);
    for (std::size_t i = 0; i < n; ++i)
        if (cells[i].group >= 0 && cells[i].is('}')) closeOf_[static_cast<std::size_t>(cells[i].group)] = static_cast<int>(i);

    std::size_t flatEnd = n;
    storedRun_.resize(text_.groups.size());
    storedStart_.resize(text_.groups.size());
    for (std::size_t g = 0; g < text_.groups.size(); ++g) {
        const auto& part = text_.groups[g].stored;
        storedStart_[g] = flatEnd;
        flatEnd += part.size();
        // After a stored part the walk goes on at the closing brace, so a word at its end runs on
        // into the text there.
        const long long tail = closeOf_[g] >= 0 ? mainRun_[static_cast<std::size_t>(closeOf_[g])] : 0;
        auto& run = storedRun_[g];
        run.assign(part.size(), 0);
        for (std::size_t q = part.size(); q-- > 0;) {
            if (part[q].is(' ')) continue;
            run[q] = (counted(part[q]) ? 1 : 0) + (q + 1 < part.size() ? run[q + 1] : tail);
        }
    }
    overlay_.assign(flatEnd, Overlay::None);
}

// Sets the measures that follow from base size s. With s = 20 the cell c is 15, a line of factor 1
// is 30 high and the first one starts at x 15, y 8.
void Layouter::startPass(int s)
{
    s_ = s;
    c_ = s - s / 4;
    w_ = text_.lineFactor;
    pitch_ = 2 * w_ * c_;
    spacing_ = text_.extraSpacing ? (4 * c_ + 5) / 10 : 0; // round(0.4 c): never a tie
    y0_ = w_ == 1 ? c_ - c_ / 2 : 2 * (c_ - c_ / 3);
    x_ = c_;
    y_ = y0_;
    script_ = Script::None;
    placedInScript_ = lastPlacedX_ = closedPlaced_ = closedLastX_ = 0;
    // The drawing pass appends anchors in text order; leftovers of a larger size would shift the
    // boxes to wrong indexes.
    out_.anchors.clear();
}

int Layouter::advanceOf(const Cell& cell, int a) const
{
    if (cell.is('~')) return 0;
    // The placeholder in front of a root takes room only inside a script.
    if (cell.kind == CellKind::Placeholder) return script_ == Script::None ? 0 : a;
    return a;
}

// The word check: the advances of the cells up to the next space are added
// one by one until x plus the sum reaches the right limit width - c.
Fit Layouter::wordFit(long long count, bool firstCounted, bool firstIsSpace, int a, long long* sum) const
{
    if (firstIsSpace) return Fit::Fits;
    const long long limit = static_cast<long long>(request_.width) - c_;
    if (x_ >= limit) {
        *sum = firstCounted ? a : 0;
    } else {
        // The number of cells it takes to reach the limit, rounded up. With width 200, c = a = 15
        // and x = 150 the limit is 185 and 3 cells reach it: a word of 2 fits, one of 3 does not.
        const long long needed = (limit - x_ + a - 1) / a;
        if (count < needed) return Fit::Fits;
        *sum = needed * a;
    }
    // Only the part up to the limit is summed, so a very long word met late in a line first gives
    // Break; checked again at the start of the next line it gives TooLong. There, with width 200
    // and c = 15, 12 cells make 180, and 180 + 30 >= 200.
    return *sum + 2LL * c_ >= request_.width ? Fit::TooLong : Fit::Break;
}

void Layouter::lineBreakMark()
{
    if (x_ == c_) return; // a break at the start of a line does nothing
    x_ = c_;
    // A written break moves on by the pitch alone; the extra spacing is added only between lines
    // broken by the word check.
    y_ += pitch_;
}

// Scripts do not nest: a bracket that would open a second one is ignored.
// Under an integral sign the limits go further out and come back as far.
void Layouter::bracket(unsigned char b)
{
    // The closing bracket must undo the shift of the opening one, so the extra has to be the same
    // for both. With c = 15 a lower limit goes down 15 + 18 and comes back up 33.
    const int extra = integral_ ? 5 * c_ / 4 : 0;
    if (integral_) ++bracketsSinceSign_;
    const Script before = script_;
    if (script_ == Script::None && b == '[') {
        y_ += c_ + extra;
        script_ = Script::Sub;
    } else if (script_ == Script::None && b == ']') {
        y_ -= c_ / 5 + extra;
        script_ = Script::Sup;
    } else if (script_ == Script::Sub && b == ']') {
        y_ -= c_ + extra;
        script_ = Script::None;
    } else if (script_ == Script::Sup && b == '[') {
        y_ += c_ / 5 + extra;
        script_ = Script::None;
    }
    if (before == Script::None && script_ != Script::None) {
        placedInScript_ = 0;
    } else if (before != Script::None && script_ == Script::None) {
        closedPlaced_ = placedInScript_;
        closedLastX_ = lastPlacedX_;
    }
}

// Walks the main cells only and gives braces, roots and signs the room of plain cells, so it does
// less than the drawing pass and is no proof that the text fits: a fraction can still overflow
// there.
bool Layouter::fittingPass(int s)
{
    startPass(s);
    if (startsOverflowing()) return true;
    const auto& cells = text_.cells;
    // Nothing but the script state changes in this pass, so the first
    // overflow decides it.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const int a = c_ - 2 * scriptShrink() / 3;
        long long sum = 0;
        Fit fit = wordFit(mainRun_[i], counted(cell), cell.is(' '), a, &sum);
        if (fit == Fit::Break) {
            newLine();
            if (pastBottom()) return true;
            fit = wordFit(mainRun_[i], counted(cell), cell.is(' '), a, &sum);
        }
        if (fit != Fit::Fits) return true;
        if (cell.is(kLineBreak)) {
            lineBreakMark();
            // After a written break even y equal to the limit counts as overflow, while pastBottom
            // allows it; the drawing pass makes the same difference.
            if (y_ >= request_.height - 2 * w_ * c_) return true;
            continue;
        }
        if (cell.is('[') || cell.is(']')) {
            bracket(cell.byte);
            continue;
        }
        x_ += advanceOf(cell, a);
    }
    return false;
}

bool Layouter::valid(Cursor cur) const
{
    if (cur.group < 0) return cur.pos >= 0 && static_cast<std::size_t>(cur.pos) < text_.cells.size();
    return static_cast<std::size_t>(cur.pos) < text_.groups[static_cast<std::size_t>(cur.group)].stored.size();
}

const Cell& Layouter::at(Cursor cur) const
{
    if (cur.group < 0) return text_.cells[static_cast<std::size_t>(cur.pos)];
    return text_.groups[static_cast<std::size_t>(cur.group)].stored[static_cast<std::size_t>(cur.pos)];
}

Cursor Layouter::next(Cursor cur) const
{
    if (cur.group < 0) return {-1, cur.pos + 1};
    const auto g = static_cast<std::size_t>(cur.group);
    if (static_cast<std::size_t>(cur.pos) + 1 < text_.groups[g].stored.size()) return {cur.group, cur.pos + 1};
    return {-1, closeOf_[g]};
}

std::size_t Layouter::flat(Cursor cur) const
{
    if (cur.group < 0) return static_cast<std::size_t>(cur.pos);
    return storedStart_[static_cast<std::size_t>(cur.group)] + static_cast<std::size_t>(cur.pos);
}

long long Layouter::runAt(Cursor cur) const
{
    if (!valid(cur)) return 0;
    if (cur.group < 0) return mainRun_[static_cast<std::size_t>(cur.pos)];
    return storedRun_[static_cast<std::size_t>(cur.group)][static_cast<std::size_t>(cur.pos)];
}

// Counted cells from cur to the next space, as the text stands in this pass.
long long Layouter::countFrom(Cursor cur) const
{
    switch (overlay_[flat(cur)]) {
    case Overlay::Space: return 0;
    // The degree of a root may itself be a space, whose run is 0, so the run is taken from the
    // cell behind it.
    case Overlay::Blank: {
        const Cursor after = next(cur);
        return 1 + (valid(after) && !at(after).is(' ') ? runAt(after) : 0);
    }
    case Overlay::None: break;
    }
    return runAt(cur);
}

// Inside a fraction a line may break only where the word check stopped just
// in front of a script bracket.
bool Layouter::stopFallsBeforeBracket(Cursor cur, int a) const
{
    const long long limit = static_cast<long long>(request_.width) - c_;
    // Counts off as many cells as wordFit did, to find the one at which the limit was reached; a
    // script bracket must come right behind it.
    long long needed = x_ >= limit ? 1 : (limit - x_ + a - 1) / a;
    Cursor stop = cur;
    if (x_ < limit) {
        for (Cursor p = cur; valid(p); p = next(p)) {
            const Overlay o = overlay_[flat(p)];
            if (o == Overlay::Space || (o == Overlay::None && at(p).is(' '))) break;
            if (o == Overlay::Blank || counted(at(p))) --needed;
            if (needed == 0) {
                stop = p;
                break;
            }
        }
    }
    const Cursor after = next(stop);
    return valid(after) && (at(after).is('[') || at(after).is(']'));
}

// The word check of the drawing pass. Returns false when the pass must end.
bool Layouter::breakLineBefore(Cursor cur, int a, bool atSmallestSize, bool* overflowed)
{
    const Cell& cell = at(cur);
    const Overlay o = overlay_[flat(cur)];
    const bool isSpace = o == Overlay::Space || (o == Overlay::None && cell.is(' '));
    const bool first = o == Overlay::Blank || counted(cell);
    if (wordSetInPlace_) {
        if (!isSpace) return true;
        wordSetInPlace_ = false;
    }
    // The first try may start a new line; the second checks the word there and does not break
    // again, so a word wider than the box cannot keep the check going.
    for (int attempt = 0; attempt < 2; ++attempt) {
        long long sum = 0;
        const Fit fit = wordFit(countFrom(cur), first, isSpace, a, &sum);
        if (fit == Fit::Fits) return true;
        if (fit == Fit::TooLong) {
            // A smaller size can still help, so the pass is given up; its half-built list is
            // cleared by the next one.
            if (!atSmallestSize) return false;
            *overflowed = true;
            // At the smallest size the word is set where it stands, on one
            // line, and cut by the box.
            if (x_ == c_ || attempt > 0) {
                wordSetInPlace_ = true;
                return true;
            }
        } else if (inFraction_ > 0 && !stopFallsBeforeBracket(cur, a)) {
            return true;
        }
        if (attempt > 0) return true;
        newLine();
        // The pass goes on below the bottom, since at the smallest size the list is used all the
        // same and result drops what lies outside.
        if (pastBottom()) *overflowed = true;
    }
    return true;
}

bool Layouter::drawingPass(int s, bool atSmallestSize)
{
    startPass(s);
    bold_ = italic_ = underline_ = false;
    overlineNext_ = arcNext_ = strokeNext_ = false;
    integral_ = false;
    bracketsSinceSign_ = 0;
    rootOpen_ = false;
    rootStart_ = 0;
    inFraction_ = 0;
    wordSetInPlace_ = false;
    pen_ = 1;
    groups_.assign(text_.groups.size(), GroupState{});
    std::fill(overlay_.begin(), overlay_.end(), Overlay::None);
    out_.glyphs.clear();
    out_.lines.clear();
    out_.arcs.clear();
    out_.halves.clear();
    out_.dots.clear();

    bool overflowed = startsOverflowing();
    Cursor cur{-1, 0};
    while (valid(cur)) {
        const int shrink = scriptShrink();
        const int a = c_ - 2 * shrink / 3;
        // The word check comes before the cell is handled, for it may move x and y to a new line;
        // a and shrink depend on the script state, which it leaves alone.
        if (!breakLineBefore(cur, a, atSmallestSize, &overflowed)) return true;
        const Cell& cell = at(cur);
        if (cell.is(kLineBreak) && overlay_[flat(cur)] == Overlay::None) {
            lineBreakMark();
            if (y_ >= request_.height - 2 * w_ * c_) overflowed = true;
            cur = next(cur);
            continue;
        }
        if ((cell.is('[') || cell.is(']')) && overlay_[flat(cur)] == Overlay::None) {
            bracket(cell.byte);
            cur = next(cur);
            continue;
        }
        applyRules(cur, a, shrink);
    }
    return overflowed;
}

void Layouter::place(Cursor& cur, int advance)
{
    if (script_ != Script::None && advance > 0) {
        ++placedInScript_;
        lastPlacedX_ = x_;
    }
    x_ += advance;
    cur = next(cur);
}

void Layouter::glyph(unsigned char byte, Typeface face, int size, int raise, int x, int y)
{
    // Without drawing, the pass moves x and y all the same, so the size found does not change.
    if (!request_.draw) return;
    Glyph g;
    g.byte = byte;
    g.face = face;
    g.size = std::max(size, 1);
    // A bold request turns a bold word bold italic and everything else bold.
    const bool onlyBold = bold_ && !italic_ && !underline_;
    g.bold = bold_ || request_.bold;
    g.italic = request_.bold ? onlyBold : italic_;
    g.underline = request_.bold ? false : underline_;
    g.raise = raise;
    g.x = x + request_.glyphOffset;
    g.y = y + request_.glyphOffset - raise;
    g.cell = scriptShrink() ? scriptAdvance() : c_;
    out_.glyphs.push_back(g);
}

void Layouter::line(int x1, int y1, int x2, int y2, int pen)
{
    if (!request_.draw) return;
    out_.lines.push_back({x1, y1, x2, y2, pen});
}

void Layouter::integralSign()
{
    const int c = c_, x = x_, y = y_;
    // With c = 16 the stem runs from y - 4 to y + 37; the half ellipses at its ends are centred on
    // y - 4 and y + 36 and curl right at the top and left at the bottom.
    line(x + c / 2, y - c / 4, x + c / 2, y + 2 * c + c / 4 + 1);
    if (!request_.draw) return;
    out_.halves.push_back({x + c / 2, y - c / 2, x + c, y, true, pen_});
    out_.halves.push_back({x, y + 2 * c, x + c / 2, y + 2 * c + c / 2, false, pen_});
}

void Layouter::rootDegree(Cursor cur)
{
    const Cursor d = next(cur);
    if (!valid(d)) return;
    // The walk will still reach this cell; marked Blank it takes its room but is neither drawn
    // again nor read as a sign.
    overlay_[flat(d)] = Overlay::Blank;
    const Cell& cell = at(d);
    if (cell.is('2') || cell.is(' ') || cell.is('_') || cell.kind == CellKind::Placeholder ||
        cell.kind == CellKind::LeadBlank)
        return;
    const int c = c_;
    const int top = c > 16 ? y_ - c / 5 : y_ - c / 3;
    if (cell.kind == CellKind::Escape) {
        const EscapeGlyph e = escapeGlyph(cell.byte);
        glyph(e.byte, e.face, 4 * c / 5, 0, x_ + c / 2, top);
    } else {
        glyph(cell.byte, Typeface::CourierNew, 4 * c / 5, 0, x_ + c / 2, top);
    }
}

// Drawn at the closing sign, when x shows how far the root reaches: a short hook, a stroke down, a
// stroke up and the bar. With c = 15 the hook starts at r + 10, the bar at r + 26, and the bar
// ends 1 before x.
void Layouter::radical()
{
    const int c = c_, r = rootStart_, y = y_;
    const int v = request_.bold && c > 20 ? 2 : 1;
    const int heavy = c > 16 ? 2 * v : v;
    line(r + 2 * c / 3, y + 27 * c / 28, r + c, y + 4 * c / 5, heavy);
    line(r + c, y + 4 * c / 5, r + 4 * c / 3, y + 3 * c / 2, heavy);
    line(r + 4 * c / 3, y + 3 * c / 2, r + 7 * c / 4, y - c / 15, v);
    line(r + 7 * c / 4, y - c / 15, x_ - c / 10, y - c / 15, v);
    pen_ = v;
}

void Layouter::groupClosing(const BraceGroup& g, const GroupState& gs)
{
    const int c = c_, m = gs.m, n = gs.n;
    if (g.system) {
        systemBrace(m);
        return;
    }
    pen_ = c > 18 ? 2 : 1;
    const int yBar = y_ + 5 * c / 6;
    line(m, yBar, n, yBar);
    if (gs.look == GroupLook::Bar) return;
    line(n, yBar, n - c / 3, yBar - c / 4);
    line(n, yBar, n - c / 3, yBar + c / 4);
    if (gs.look != GroupLook::DoubleArrow) return;
    const int y2 = y_ + 5 * c / 4;
    line(n, y2, m, y2);
    line(m, y2, m + c / 3, y2 + c / 4);
    line(m, y2, m + c / 3, y2 - c / 4);
}

// A tall left brace over both lines of a system: two straight pieces and
// four quarter circles plotted point by point.
void Layouter::systemBrace(int m)
{
    const int c = c_, y = y_;
    const bool heavy = request_.bold && c > 20;
    pen_ = heavy ? 2 : 1;
    // The straight pieces stand r left of mp. With c = 15 they run from y - 5 to y + 10 and from y
    // + 20 to y + 36; the gap holds the two quarters that meet in the tip at y + 15.
    const int mp = m + c / 6;
    const int r = c / 3;
    const int xl = mp - r;
    line(xl, y - r, xl, y + 2 * c / 3);
    line(xl, y + c + r, xl, y + 2 * c + r + 1);
    if (!request_.draw) return;
    const int dot = heavy ? 2 : 1;
    constexpr double pi = std::numbers::pi;
    const struct {
        int cx, cy;
        double from, to;
    } quarters[] = {
        {mp, y - r, pi, 1.5 * pi},
        {mp, y + 2 * c + r, 0.5 * pi, pi},
        {mp - 2 * c / 3, y + 2 * c / 3, 0.0, 0.5 * pi},
        {mp - 2 * c / 3, y + c + r, 1.5 * pi, 2.0 * pi},
    };
    for (const auto& q : quarters) {
        // Cells below 3 have no radius to divide by; a single dot stands for the quarter.
        if (r == 0) {
            out_.dots.push_back({q.cx, q.cy, dot});
            continue;
        }
        // One step is 1/r radian, about one pixel along the arc: r = 5 gives 7 steps and 8 dots.
        const int steps = static_cast<int>((q.to - q.from) * r);
        for (int k = 0; k <= steps; ++k) {
            const double t = q.from + static_cast<double>(k) / r;
            out_.dots.push_back({q.cx + R(r * std::cos(t)), q.cy + R(r * std::sin(t)), dot});
        }
    }
}

// The marks set by a toggle for the character that follows it.
void Layouter::marksOver()
{
    const int c = c_, x = x_, y = y_;
    if (overlineNext_) line(x, y + c / 6, x + c, y + c / 6);
    if (strokeNext_) {
        pen_ = c > 16 ? 2 : 1;
        line(x + c / 2, y + c / 4, x + c - c / 6, y - c / 6);
    }
    if (arcNext_) {
        pen_ = c > 16 ? 2 : 1;
        // With c = 15 the rays aim at y + 5, above the box centre at y + 7, so the part drawn
        // passes over the top; the box spans most of this cell and the next.
        const int top = y + c - 2 * (c / 3);
        if (request_.draw)
            out_.arcs.push_back({x + c / 4, y, x + 2 * c - c / 4, y + c, x + 2 * c - c / 4, top, x - 2 * c - c / 4, top, pen_});
    }
    overlineNext_ = strokeNext_ = arcNext_ = false;
}

// The braces of a fraction or system. Returns true when the cell was one of
// them and has been dealt with.
bool Layouter::braceRules(Cursor& cur, const Cell& cell)
{
    const auto gi = static_cast<std::size_t>(cell.group);
    const BraceGroup& g = text_.groups[gi];
    GroupState& gs = groups_[gi];
    const int c = c_;
    if (cell.is('{') && gs.phase == GroupPhase::Waiting) {
        x_ += c / 2;
        gs.m = x_;
        // The in-line part leaves the text line by one c, down when the stored part is the upper
        // one. The closing brace brings y back in two steps: c, then -2c, then c add up to 0.
        y_ += g.upperStored ? c : -c;
        gs.phase = GroupPhase::Open;
        ++inFraction_;
        cur = next(cur);
        return true;
    }
    if (cell.is('}') && gs.phase == GroupPhase::Open) {
        gs.look = g.system ? GroupLook::Brace : GroupLook::Bar;
        if (!g.system && g.stored.size() == 1 && g.stored[0].is(' ')) gs.look = GroupLook::Arrow;
        if (!g.system && g.stored.size() == 1 && g.stored[0].is('=')) {
            gs.look = GroupLook::DoubleArrow;
            overlay_[storedStart_[gi]] = Overlay::Space;
        }
        gs.n = x_;
        x_ = gs.m;
        // Centres the stored part over or under the in-line one: with c = 15, 60 pixels in line
        // and 2 visible cells stored, it starts 15 further right. Both parts of a system start at
        // m.
        if (!g.system) x_ += ((gs.n - gs.m) - g.storedVisible * c) / 2;
        y_ += g.upperStored ? -2 * c : 2 * c;
        gs.phase = GroupPhase::StoredIn;
        // With nothing stored, cur stays on the brace, which the next round meets as StoredIn and
        // closes.
        if (!g.stored.empty()) cur = {cell.group, 0};
        return true;
    }
    if (cell.is('}') && gs.phase == GroupPhase::StoredIn) {
        y_ += g.upperStored ? c : -c;
        x_ = gs.n + c / 2;
        gs.phase = GroupPhase::Closed;
        --inFraction_;
        groupClosing(g, gs);
        cur = next(cur);
        return true;
    }
    return false; // its other brace was swallowed: shown as written
}

void Layouter::applyRules(Cursor& cur, int a, int shrink)
{
    const Cell cell = at(cur);
    const Overlay o = overlay_[flat(cur)];
    const int c = c_;
    if (integral_ && bracketsSinceSign_ >= 4) integral_ = false;

    if (o == Overlay::Blank) {
        place(cur, a);
        return;
    }
    if (o == Overlay::None) {
        if (cell.is('$')) {
            const Cursor after = next(cur);
            // Only "$]" makes an integral sign; another "$" is shown as a character. The bracket
            // is not consumed here, so the walk handles it next as a script bracket with the wider
            // shift.
            if (valid(after) && at(after).is(']')) {
                integralSign();
                integral_ = true;
                bracketsSinceSign_ = 0;
                place(cur, a);
                return;
            }
        }
        if (cell.is('#')) {
            if (!rootOpen_) {
                rootOpen_ = true;
                rootStart_ = x_;
                rootDegree(cur);
                place(cur, a);
            } else {
                radical();
                rootOpen_ = false;
                cur = next(cur);
            }
            return;
        }
        if (cell.group >= 0 && braceRules(cur, cell)) return;
        switch (cell.kind == CellKind::Plain ? cell.byte : 0) {
        case kBold: bold_ = !bold_; cur = next(cur); return;
        case kUnderline: underline_ = !underline_; cur = next(cur); return;
        case kItalic: italic_ = !italic_; cur = next(cur); return;
        case kOverline: overlineNext_ = true; cur = next(cur); return;
        case kArcMark: arcNext_ = true; cur = next(cur); return;
        case kStroke: strokeNext_ = true; cur = next(cur); return;
        default: break;
        }
    }

    const bool space = o == Overlay::Space || cell.is(' ') || cell.is('_');
    // Bold, italic and underline last to the end of a word. "_" also shows as a blank and ends
    // them, but the word check counts it, so it holds two words together in one run.
    if (space) bold_ = italic_ = underline_ = false;
    if (cell.is(kFillIn) && o == Overlay::None && static_cast<int>(out_.anchors.size()) < kMaxFillIns)
        out_.anchors.push_back({x_, y_, c});

    const bool silent = space || cell.is('~') || cell.kind == CellKind::Placeholder ||
                        cell.kind == CellKind::LeadBlank;
    if (!silent) {
        unsigned char byte = cell.byte;
        Typeface face = Typeface::CourierNew;
        // A sign or Greek letter stands in the line at the text's size, as a
        // letter of it: the face that draws it has it in the text's style.
        const int size = s_ - shrink;
        if (cell.kind == CellKind::Escape) {
            const EscapeGlyph e = escapeGlyph(cell.byte);
            byte = e.byte;
            face = e.face;
        }
        // y stays on the script's own line for the closing bracket to undo; only the glyph is
        // drawn c / 4 higher.
        const int top = script_ == Script::Sub ? y_ - c / 4 : y_;
        glyph(byte, face, size, 0, x_, top);
        if (cell.kind == CellKind::GreaterEqual || cell.kind == CellKind::LessEqual) {
            const int xn = x_ + a;
            line(xn - 9 * c / 10, y_ + 3 * c / 2, xn - c / 10, y_ + 3 * c / 2);
            if (c > 20) line(xn - 9 * c / 10, y_ + 3 * c / 2 - 1, xn - c / 10, y_ + 3 * c / 2 - 1);
        }
    }
    // The first cell that gets this far uses up the marks, a space too; a toggle returns earlier
    // and leaves them waiting.
    marksOver();

    if (cell.is('~')) {
        // Back to the first cell of the closed script, so that a second script can stand above or
        // below it: three cells at 100, 109 and 118 with advance 9 give 118 - 2 * 9 = 100.
        if (closedPlaced_ > 0) x_ = closedLastX_ - (closedPlaced_ - 1) * scriptAdvance();
        cur = next(cur);
        return;
    }
    place(cur, advanceOf(cell, a));
}

DisplayList Layouter::result(int s, bool clipped)
{
    // Moves the list out, so this is called once, after the last pass.
    DisplayList out = std::move(out_);
    out.size = s;
    out.cell = s - s / 4;
    out.clipped = clipped;
    out.usedFillIns = text_.fillInMarkers;
    const int w = request_.width, h = request_.height;
    auto outside = [w, h](const auto& e) { return !boxOf(e).meets(w, h); };
    std::erase_if(out.glyphs, outside);
    std::erase_if(out.lines, outside);
    std::erase_if(out.arcs, outside);
    std::erase_if(out.halves, outside);
    std::erase_if(out.dots, outside);
    // A box is placed at its anchor; keep it on the slot.
    for (auto& anchor : out.anchors) {
        // Anchors are clamped and not erased, as anchors[k - 1] has to stay the one of box k.
        anchor.x = std::clamp(anchor.x, 0, std::max(0, w - 1));
        anchor.y = std::clamp(anchor.y, 0, std::max(0, h - 1));
    }
    return out;
}

} // namespace

DisplayList LayoutMarkup(const LayoutRequest& requested)
{
    // The layouter holds a reference to this clamped copy, and the bounds keep the integer sums of
    // the passes small.
    LayoutRequest request = requested;
    request.width = std::clamp(request.width, 0, 1 << 15);
    request.height = std::clamp(request.height, 0, 1 << 15);
    request.glyphOffset = std::clamp(request.glyphOffset, -64, 64);
    const PreparedText text = prepareMarkup(request.text, request.fillInLengths);
    Layouter layouter(request, text);

    const int largest = std::clamp(request.maximumSize, 1, kLargestSize);
    const int smallest = std::min(kSmallestSize, largest);
    for (int s = largest;; --s) {
        const bool last = s <= smallest;
        // At the smallest size the drawing pass runs whatever the fitting pass says, which also
        // ends the loop.
        if (layouter.fittingPass(s) && !last) continue;
        const bool overflowed = layouter.drawingPass(s, last);
        if (!overflowed || last) return layouter.result(s, overflowed);
    }
}

} // namespace markup
