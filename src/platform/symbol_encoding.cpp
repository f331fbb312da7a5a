#include "platform/symbol_encoding.h"

namespace {

// Bytes 0x20..0x7E: ASCII punctuation and digits with Greek letters and
// logic signs in place of the Latin letters and a few punctuation marks.
constexpr char32_t kLow[0x7F - 0x20] = {
    U' ',    U'!',    U'\u2200', U'#',    U'\u2203', U'%',    U'&',    U'\u220B', // 20..27
    U'(',    U')',    U'\u2217', U'+',    U',',    U'\u2212', U'.',    U'/',     // 28..2F
    U'0',    U'1',    U'2',    U'3',    U'4',    U'5',    U'6',    U'7',      // 30..37
    U'8',    U'9',    U':',    U';',    U'<',    U'=',    U'>',    U'?',      // 38..3F
    U'\u2245', U'\u0391', U'\u0392', U'\u03A7', U'\u0394', U'\u0395', U'\u03A6', U'\u0393', // 40..47
    U'\u0397', U'\u0399', U'\u03D1', U'\u039A', U'\u039B', U'\u039C', U'\u039D', U'\u039F', // 48..4F
    U'\u03A0', U'\u0398', U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5', U'\u03C2', U'\u03A9', // 50..57
    U'\u039E', U'\u03A8', U'\u0396', U'[',    U'\u2234', U']',    U'\u22A5', U'_',     // 58..5F
    U'\u203E', U'\u03B1', U'\u03B2', U'\u03C7', U'\u03B4', U'\u03B5', U'\u03C6', U'\u03B3', // 60..67
    U'\u03B7', U'\u03B9', U'\u03D5', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BF', // 68..6F
    U'\u03C0', U'\u03B8', U'\u03C1', U'\u03C3', U'\u03C4', U'\u03C5', U'\u03D6', U'\u03C9', // 70..77
    U'\u03BE', U'\u03C8', U'\u03B6', U'{',    U'|',    U'}',    U'\u223C',           // 78..7E
};

// Bytes 0xA0..0xFE: more letters, arrows, operators and bracket pieces. The
// arrow extender 0xBE is the horizontal bar, which every face has.
constexpr char32_t kHigh[0xFF - 0xA0] = {
    U'\u20AC', U'\u03D2', U'\u2032', U'\u2264', U'\u2044', U'\u221E', U'\u0192', U'\u2663', // A0..A7
    U'\u2666', U'\u2665', U'\u2660', U'\u2194', U'\u2190', U'\u2191', U'\u2192', U'\u2193', // A8..AF
    U'\u00B0', U'\u00B1', U'\u2033', U'\u2265', U'\u00D7', U'\u221D', U'\u2202', U'\u2022', // B0..B7
    U'\u00F7', U'\u2260', U'\u2261', U'\u2248', U'\u2026', U'\u23D0', U'\u2015', U'\u21B5', // B8..BF
    U'\u2135', U'\u2111', U'\u211C', U'\u2118', U'\u2297', U'\u2295', U'\u2205', U'\u2229', // C0..C7
    U'\u222A', U'\u2283', U'\u2287', U'\u2284', U'\u2282', U'\u2286', U'\u2208', U'\u2209', // C8..CF
    U'\u2220', U'\u2207', U'\u00AE', U'\u00A9', U'\u2122', U'\u220F', U'\u221A', U'\u22C5', // D0..D7
    U'\u00AC', U'\u2227', U'\u2228', U'\u21D4', U'\u21D0', U'\u21D1', U'\u21D2', U'\u21D3', // D8..DF
    U'\u25CA', U'\u2329', U'\u00AE', U'\u00A9', U'\u2122', U'\u2211', U'\u239B', U'\u239C', // E0..E7
    U'\u239D', U'\u23A1', U'\u23A2', U'\u23A3', U'\u23A7', U'\u23A8', U'\u23A9', U'\u23AA', // E8..EF
    0,         U'\u232A', U'\u222B', U'\u2320', U'\u23AE', U'\u2321', U'\u239E', U'\u239F', // F0..F7
    U'\u23A0', U'\u23A4', U'\u23A5', U'\u23A6', U'\u23AB', U'\u23AC', U'\u23AD',            // F8..FE
};

} // namespace

char32_t symbolToUnicode(unsigned char byte)
{
    if (byte >= 0x20 && byte <= 0x7E) return kLow[byte - 0x20];
    if (byte >= 0xA0 && byte <= 0xFE) return kHigh[byte - 0xA0];
    return 0;
}

char32_t wingdingsToUnicode(unsigned char byte)
{
    switch (byte) {
    case 0xFB: return U'\u2718'; // ballot x
    case 0xFC: return U'\u2714'; // check mark
    case 0xFD: return U'\u2612'; // ballot box with x
    case 0xFE: return U'\u2611'; // ballot box with check
    default: return 0;
    }
}
