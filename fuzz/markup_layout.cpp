// Random texts in random boxes through the mark-up layout: it must end, stay
// within its sizes and leave no entry that lies wholly off the bitmap.
#include "markup/layout_markup.h"

#include <cstddef>
#include <cstdint>

namespace {

// The trap ends the process at once, which makes the fuzzer report the input that broke the rule.
void check(bool ok)
{
    if (!ok) __builtin_trap();
}

template <typename Entries>
void checkOnBitmap(const Entries& entries, int width, int height)
{
    for (const auto& e : entries) check(markup::boxOf(e).meets(width, height));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Eight bytes choose the request and the rest is the text, so an input of exactly eight bytes
    // lays out an empty text.
    if (size < 8) return 0;
    markup::LayoutRequest r;
    // Two bytes, low one first, are folded into 0 to 2047: bytes 0 and 9 give 2304, which becomes
    // 256. Zero is possible too.
    r.width = (data[0] | (data[1] << 8)) % 2048;
    r.height = (data[2] | (data[3] << 8)) % 2048;
    // An odd fifth byte gives a maximum of 0 to 79, an even one 1 to 256.
    r.maximumSize = data[4] % 2 ? data[5] % 80 : data[5] + 1;
    r.bold = data[6] & 1;
    r.draw = (data[6] & 2) == 0;
    r.glyphOffset = (data[6] & 4) ? -4 : 0;
    for (int k = 0; k < markup::kMaxFillIns; ++k) r.fillInLengths[static_cast<std::size_t>(k)] = (data[7] >> (k % 4)) & 7;
    r.text = TextView(reinterpret_cast<const char*>(data + 8), size - 8);

    const markup::DisplayList dl = markup::LayoutMarkup(r);

    const int largest = r.maximumSize < 1 ? 1 : r.maximumSize;
    check(dl.size >= 1 && dl.size <= largest);
    // A size under kSmallestSize is accepted only if the request allowed nothing larger.
    check(dl.size >= markup::kSmallestSize || dl.size == largest);
    check(dl.cell == dl.size - dl.size / 4);
    check(dl.usedFillIns >= 0 && dl.usedFillIns <= markup::kMaxFillIns);
    check(dl.anchors.size() <= static_cast<std::size_t>(markup::kMaxFillIns));
    // No coordinate can be below a width or height of zero, so that bound is waived then.
    for (const auto& a : dl.anchors)
        check(a.x >= 0 && a.y >= 0 && (a.x < r.width || r.width == 0) && (a.y < r.height || r.height == 0));
    for (const auto& g : dl.glyphs) check(g.size >= 1 && g.size <= largest + 3 && g.cell >= 1);
    for (const auto& l : dl.lines) check(l.pen >= 1 && l.pen <= 4);
    for (const auto& d : dl.dots) check(d.size == 1 || d.size == 2);
    // Without drawing, sizes and anchors are still checked, but no drawable entry may remain.
    if (!r.draw)
        check(dl.glyphs.empty() && dl.lines.empty() && dl.arcs.empty() && dl.halves.empty() && dl.dots.empty());
    checkOnBitmap(dl.glyphs, r.width, r.height);
    checkOnBitmap(dl.lines, r.width, r.height);
    checkOnBitmap(dl.arcs, r.width, r.height);
    checkOnBitmap(dl.halves, r.width, r.height);
    checkOnBitmap(dl.dots, r.width, r.height);
    return 0;
}
