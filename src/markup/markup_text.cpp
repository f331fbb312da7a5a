#include "markup/markup_text.h"

#include <algorithm>

namespace markup {

namespace {

// A fill-in box never holds more than a short word; the cap keeps a corrupt
// length from blowing a text up.
constexpr int kLongestFillIn = 255;

std::vector<Cell> cellsWithFillInBlanks(TextView text, const FillInLengths& lengths, int* markers)
{
    std::vector<Cell> cells;
    cells.reserve(text.size() + 8);
    int k = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        cells.push_back({b});
        if (b != kFillIn) continue;
        if (k < kMaxFillIns) {
            const int blanks = std::clamp(lengths[static_cast<std::size_t>(k)], 0, kLongestFillIn);
            cells.insert(cells.end(), static_cast<std::size_t>(blanks), Cell{'_'});
        }
        ++k;
    }
    *markers = std::min(k, kMaxFillIns);
    return cells;
}

std::vector<Cell> withLiteralBrackets(const std::vector<Cell>& in)
{
    std::vector<Cell> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const unsigned char b = in[i].byte;
        if ((b == '[' || b == ']') && i + 1 < in.size() && in[i + 1].byte == b) {
            out.push_back({b, CellKind::LiteralBracket});
            ++i;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// A root holds no fraction and no blank: between each pair of # the spaces
// and braces go.
void stripRootInsides(std::vector<Cell>& cells)
{
    std::vector<Cell> out;
    out.reserve(cells.size());
    bool inside = false;
    std::size_t openedAt = 0;
    for (const Cell& cell : cells) {
        if (cell.is('#')) {
            if (!inside) {
                inside = true;
                openedAt = out.size();
                out.push_back(cell);
                continue;
            }
            // Closing: drop what a root may not hold since its opening.
            auto first = out.begin() + static_cast<std::ptrdiff_t>(openedAt + 1);
            out.erase(std::remove_if(first, out.end(),
                                     [](const Cell& c) { return c.is(' ') || c.is('{') || c.is('}'); }),
                      out.end());
            out.push_back(cell);
            inside = false;
            continue;
        }
        out.push_back(cell);
    }
    cells.swap(out);
}

std::vector<Cell> withEscapes(const std::vector<Cell>& in)
{
    std::vector<Cell> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i].is(kEscape) && i + 1 < in.size()) {
            out.push_back({in[i + 1].byte, CellKind::Escape});
            ++i;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

std::vector<Cell> withComparisons(const std::vector<Cell>& in)
{
    std::vector<Cell> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const bool pair = i + 1 < in.size() && in[i + 1].is('=');
        if (pair && in[i].is('>')) {
            out.push_back({'>', CellKind::GreaterEqual});
            ++i;
        } else if (pair && in[i].is('<')) {
            out.push_back({'<', CellKind::LessEqual});
            ++i;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// A part that starts with a script bracket gets a blank in front, and one
// that starts with a root an invisible placeholder, so that the brace in
// front of them does not swallow the construct.
void guardPartStart(std::vector<Cell>& part)
{
    if (part.empty()) return;
    if (part.front().is('[') || part.front().is(']'))
        part.insert(part.begin(), Cell{' ', CellKind::LeadBlank});
    else if (part.front().is('#'))
        part.insert(part.begin(), Cell{0, CellKind::Placeholder});
}

void dropBlanksAfterFirst(std::vector<Cell>& part)
{
    if (part.size() < 2) return;
    part.erase(std::remove_if(part.begin() + 1, part.end(),
                              [](const Cell& c) { return c.is(' ') || c.is(kLineBreak); }),
               part.end());
}

std::size_t findPlain(const std::vector<Cell>& cells, std::size_t from, std::size_t to, unsigned char b)
{
    for (std::size_t i = from; i < to; ++i)
        if (cells[i].is(b)) return i;
    return to;
}

// Brace groups in text order: each runs from a { to the first } after it.
// The first twenty count; a group with a \ or ^ before its } becomes a
// fraction or system, any other group stays as written.
void buildGroups(PreparedText& p)
{
    const std::vector<Cell>& in = p.cells;
    std::vector<Cell> out;
    out.reserve(in.size());
    int numbered = 0;
    std::size_t i = 0;
    while (i < in.size()) {
        if (!in[i].is('{')) {
            out.push_back(in[i++]);
            continue;
        }
        const std::size_t close = findPlain(in, i + 1, in.size(), '}');
        if (close == in.size()) break; // no group can close any more
        const std::size_t backslash = findPlain(in, i + 1, close, '\\');
        const std::size_t caret = findPlain(in, i + 1, close, '^');
        const std::size_t sep = std::min(backslash, caret);
        if (numbered++ >= kMaxBraceGroups || sep == close) {
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                       in.begin() + static_cast<std::ptrdiff_t>(close + 1));
            i = close + 1;
            continue;
        }
        std::vector<Cell> a(in.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            in.begin() + static_cast<std::ptrdiff_t>(sep));
        std::vector<Cell> b(in.begin() + static_cast<std::ptrdiff_t>(sep + 1),
                            in.begin() + static_cast<std::ptrdiff_t>(close));
        guardPartStart(a);
        guardPartStart(b);
        dropBlanksAfterFirst(b);

        BraceGroup g;
        g.system = in[sep].byte == '^';
        const int va = visibleLength(a);
        const int vb = visibleLength(b);
        g.upperStored = va < vb;
        g.stored = g.upperStored ? a : b;
        g.storedVisible = g.upperStored ? va : vb;
        const auto index = static_cast<signed char>(p.groups.size());
        p.groups.push_back(std::move(g));

        out.push_back({'{', CellKind::Plain, index});
        const std::vector<Cell>& inLine = p.groups.back().upperStored ? b : a;
        out.insert(out.end(), inLine.begin(), inLine.end());
        out.push_back({'}', CellKind::Plain, index});
        i = close + 1;
    }
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(std::min(i, in.size())), in.end());
    p.cells.swap(out);
}

// Two-line constructs need a double line pitch: a fraction or system
// anywhere in the text, or an integral sign (a $ not followed by a hard
// blank), wherever it stands; with the single pitch their upper line would be
// cut off at the top of the box.
int lineFactorOf(const PreparedText& p)
{
    if (!p.groups.empty()) return 2;
    for (std::size_t i = 0; i < p.cells.size(); ++i)
        if (p.cells[i].is('$') && !(i + 1 < p.cells.size() && p.cells[i + 1].is('_'))) return 2;
    return 1;
}

} // namespace

int visibleLength(const std::vector<Cell>& part)
{
    int n = 0;
    for (const Cell& c : part)
        if (!(c.is('#') || c.is('[') || c.is(']'))) ++n;
    return n;
}

PreparedText prepareMarkup(TextView text, const FillInLengths& fillInLengths)
{
    PreparedText p;
    p.cells = cellsWithFillInBlanks(text, fillInLengths, &p.fillInMarkers);
    if (!p.cells.empty()) {
        p.cells = withLiteralBrackets(p.cells);
        if (p.cells.back().is('}') || p.cells.back().is('#')) p.cells.push_back({' '});
        stripRootInsides(p.cells);
        p.cells = withEscapes(p.cells);
        p.cells = withComparisons(p.cells);
        buildGroups(p);
    }
    p.lineFactor = lineFactorOf(p);
    p.extraSpacing = p.lineFactor == 1 && p.fillInMarkers > 0;
    return p;
}

} // namespace markup
