/*
 * Turns question texts in HTML, Moodle's auto format, Markdown or plain text into the kit's
 * mark-up, and by a second path into plain text. HtmlReader walks the HTML and sends characters,
 * breaks, scripts and styles to a MarkupWriter; TeX formulas found on the way go through
 * texToMarkup to the same writer, and Markdown is made into HTML first. The writer holds back
 * blanks, script signs and style toggles until something drawn follows, so its calls must come in
 * reading order, with finish() last. The plain text path uses no writer: it folds blanks and drops
 * invisible characters.
 */
#include "kit/quiz_markup.h"
#include "core/cp1251.h"
#include "kit/markdown_html.h"
#include "kit/markup_signs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <utility>

namespace kit {

using cp1251::appendUtf8;

namespace {

const std::string kBreak = "\xC2\xB6"; // the mark-up's line break
// Each of these switches its look on and, written again, off.
const std::string kBold = "\xC2\xA4", kItalic = "\xD1\x9F", kUnderline = "\xD1\x9E";
// Two bold toggles: no cell, no change, and they keep two bytes apart that
// would otherwise read as one construct ("<" and "=", "]" and "]]").
const std::string kApart = kBold + kBold;

// `at` must not lie beyond the end of `s`, where substr throws. A rest shorter than `what` does
// not match.
bool startsWith(std::string_view s, std::size_t at, std::string_view what) { return s.substr(at, what.size()) == what; }

// HTML's named characters: the Latin-1 block in code order, then the rest.
constexpr const char* kLatin1Names[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not", "shy",
    "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm",
    "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig",
    "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve",
    "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
    "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc",
    "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml",
    "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

// The empty name holds the place of U+03A2, which is no letter. With it Sigma stands at 18 and
// gets 0x391 + 18 = 0x3A3.
constexpr const char* kGreekNames[] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu", "Nu", "Xi",
    "Omicron", "Pi", "Rho", "", "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega",
};

const std::map<std::string_view, char32_t>& namedCharacters()
{
    // Built once, on the first call. The keys are views of string literals, so they stay valid as
    // long as the program runs.
    static const std::map<std::string_view, char32_t> names = [] {
        std::map<std::string_view, char32_t> m = {
            {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"OElig", U'Œ'},
            {"oelig", U'œ'}, {"Scaron", U'Š'}, {"scaron", U'š'}, {"Yuml", U'Ÿ'}, {"fnof", U'ƒ'}, {"circ", U'ˆ'},
            {"tilde", U'˜'}, {"ensp", 0x2002}, {"emsp", 0x2003}, {"thinsp", 0x2009}, {"zwnj", 0x200C},
            {"zwj", 0x200D}, {"lrm", 0x200E}, {"rlm", 0x200F}, {"ndash", U'–'}, {"mdash", U'—'}, {"lsquo", U'‘'},
            {"rsquo", U'’'}, {"sbquo", U'‚'}, {"ldquo", U'“'}, {"rdquo", U'”'}, {"bdquo", U'„'}, {"dagger", U'†'},
            {"Dagger", U'‡'}, {"bull", U'•'}, {"hellip", U'…'}, {"permil", U'‰'}, {"prime", U'′'}, {"Prime", U'″'},
            {"lsaquo", U'‹'}, {"rsaquo", U'›'}, {"oline", U'‾'}, {"frasl", U'⁄'}, {"euro", U'€'}, {"trade", U'™'},
            {"larr", U'←'}, {"uarr", U'↑'}, {"rarr", U'→'}, {"darr", U'↓'}, {"harr", U'↔'}, {"lArr", U'⇐'},
            {"uArr", U'⇑'}, {"rArr", U'⇒'}, {"dArr", U'⇓'}, {"hArr", U'⇔'}, {"forall", U'∀'}, {"part", U'∂'},
            {"exist", U'∃'}, {"empty", U'∅'}, {"nabla", U'∇'}, {"isin", U'∈'}, {"notin", U'∉'}, {"ni", U'∋'},
            {"prod", U'∏'}, {"sum", U'∑'}, {"minus", U'−'}, {"lowast", U'∗'}, {"radic", U'√'}, {"prop", U'∝'},
            {"infin", U'∞'}, {"ang", U'∠'}, {"and", U'∧'}, {"or", U'∨'}, {"cap", U'∩'}, {"cup", U'∪'},
            {"int", U'∫'}, {"there4", U'∴'}, {"sim", U'∼'}, {"cong", U'≅'}, {"asymp", U'≈'}, {"ne", U'≠'},
            {"equiv", U'≡'}, {"le", U'≤'}, {"ge", U'≥'}, {"sub", U'⊂'}, {"sup", U'⊃'}, {"nsub", U'⊄'},
            {"sube", U'⊆'}, {"supe", U'⊇'}, {"oplus", U'⊕'}, {"otimes", U'⊗'}, {"perp", U'⊥'}, {"sdot", U'⋅'},
            {"loz", U'◊'}, {"spades", U'♠'}, {"clubs", U'♣'}, {"hearts", U'♥'}, {"diams", U'♦'},
            {"thetasym", U'ϑ'}, {"upsih", U'ϒ'}, {"piv", U'ϖ'}, {"sigmaf", U'ς'},
        };
        // The position in the table gives the code: "copy" stands at 9 and becomes 0xA0 + 9 =
        // 0xA9.
        for (int k = 0; k < 96; ++k) m[kLatin1Names[k]] = static_cast<char32_t>(0xA0 + k);
        for (int k = 0; k < 25; ++k) {
            if (!*kGreekNames[k]) continue;
            m[kGreekNames[k]] = static_cast<char32_t>(0x391 + k);
        }
        static const char* small[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
                                      "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigmaf", "sigma",
                                      "tau", "upsilon", "phi", "chi", "psi", "omega"};
        // The small letters have no hole: final sigma fills place 17 as 0x3C2, and sigma follows
        // as 0x3C3.
        for (int k = 0; k < 25; ++k) m[small[k]] = static_cast<char32_t>(0x3B1 + k);
        return m;
    }();
    return names;
}

// An entity at s[at] == '&': the character and the entity's length, or 0.
std::pair<char32_t, std::size_t> entity(std::string_view s, std::size_t at)
{
    const auto semi = s.find(';', at);
    // A semicolon more than twelve bytes away does not close an entity, so a lone "&" in running
    // text stays a character.
    if (semi == std::string_view::npos || semi - at > 12) return {0, 0};
    const std::string_view name = s.substr(at + 1, semi - at - 1);
    if (const auto it = namedCharacters().find(name); it != namedCharacters().end()) return {it->second, semi - at + 1};
    if (name.size() >= 2 && name[0] == '#') {
        // "&#x2264;" is read as hexadecimal and gives the character ≤ with length 8; "&#8804;"
        // gives the same character with length 7.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::uint32_t v = 0;
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return {0, 0};
        for (char d : digits) {
            const int x = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(d)) ? (std::tolower(d) - 'a' + 10)
                                                                                  : -1;
            // Tested before the multiplication: v is then at most 0x10FFFF, and sixteen times that
            // plus a digit still fits in 32 bits. However many digits follow, the value cannot
            // wrap round.
            if (x < 0 || v > 0x10FFFF) return {0, 0};
            v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(x);
        }
        if (v == 0 || v > 0x10FFFF) return {0, 0};
        return {static_cast<char32_t>(v), semi - at + 1};
    }
    return {0, 0};
}

// The no-break space 0xA0 is left out: the writer makes a hard blank of it, and the plain text
// functions test for it themselves.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\f' || c == U'\v' || c == 0x2028 || c == 0x2029; }

// Characters a browser shows as nothing.
bool isInvisible(char32_t c)
{
    // Tabs and line ends lie below 0x20 too, so callers must ask isSpace first or they would lose
    // them.
    return c < 0x20 || c == 0x7F || c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

// The code page bytes that are mark-up in our texts and have no escape.
bool isUnshownByte(int byte)
{
    return byte == 0x60 || byte == 0x8B || byte == 0x99 || byte == 0x9D || byte == 0x9F || byte == 0xA1 ||
           byte == 0xA2 || byte == 0xA4 || byte == 0xB6;
}

struct Style {
    bool bold = false, italic = false, underline = false;
    bool operator==(const Style&) const = default;
};

// Builds mark-up out of the characters of a text, keeping what it draws
// the same as what the text shows.
class MarkupWriter {
public:
    explicit MarkupWriter(HtmlRules rules) : rules_(rules) {}

    void character(char32_t c)
    {
        // The order of these tests matters. A line end that breaks must be caught before isSpace
        // takes it for a blank, and both must come before isInvisible, which would drop it as a
        // control character.
        if (c == U'\n' && (rules_.lineEndsBreak || preformatted_)) return lineBreak();
        if (isSpace(c)) return preformatted_ ? preformattedSpace() : space();
        if (c == 0xA0 || (c >= 0x2002 && c <= 0x200A) || c == 0x202F) return hardBlank();
        if (isInvisible(c)) return;
        if (inRoot_ && c == U' ') return;
        if (c == U'[' || c == U']') return literalBracket(static_cast<char>(c));
        // These signs are mark-up when bare, so a "`" goes before them to have them drawn as
        // themselves.
        if (c == U'~' || c == U'#' || c == U'{' || c == U'}' || c == U'_') return raw(std::string("`") + static_cast<char>(c));
        // "<=" is how the mark-up writes ≤, as the next lines show, so a literal "=" right after
        // "<" or ">" is kept apart. When a blank is pending it already parts the two.
        if (c == U'=' && !pendingSpace_ && !out_.empty() && (out_.back() == '<' || out_.back() == '>')) return raw(kApart + "=");
        if (c == U'≤') return raw("<=");
        if (c == U'≥') return raw(">=");
        if (scriptDigit(c)) return;
        if (const char* fraction = vulgarFraction(c)) return raw(fraction);
        // A character the code page holds is written as it is, unless its byte is mark-up; then it
        // is moved to kUnshownBase plus the byte. One outside the code page gets its escape if it
        // has one, and otherwise stays as itself.
        const int byte = cp1251::fromUnicode(c);
        std::string u;
        if (byte >= 0 && isUnshownByte(byte)) appendUtf8(u, kUnshownBase + static_cast<char32_t>(byte));
        else if (byte >= 0) appendUtf8(u, c);
        else if (const char* letter = escapeOfSign(c)) u = std::string("`") + letter;
        else appendUtf8(u, c);
        raw(u);
    }

    // Mark-up of our own that draws something.
    void raw(std::string_view markup)
    {
        // Held-back blanks, script signs and toggles must go out before the new mark-up, or they
        // would land behind it.
        flush();
        out_ += markup;
        lastRawBracket_ = 0;
        closedScript_ = false;
        // An empty string is allowed and does no more than flush: texIntegral uses it to bring out
        // a script sign whose script may stay empty.
        if (!markup.empty()) inBlanks_ = false;
    }

    // The blank is only noted, so a run of them counts as one. flush() writes it when something
    // follows, and leaves it out at the start of the text or of a line.
    void space() { pendingSpace_ = true; }

    void hardBlank()
    {
        // An ordinary blank read before the hard one is written first; otherwise the two would
        // change places.
        if (pendingSpace_ && !out_.empty() && !endsWithBreak()) blank(' ');
        pendingSpace_ = false;
        blank('_');
        lastRawBracket_ = 0;
        closedScript_ = false;
    }

    // Blanks, hard ones included, show nothing at the end of a line.
    void lineBreak()
    {
        // Blanks at the end of the line are taken back before the break. A "_" behind a "`" is a
        // drawn underscore and stays.
        pendingSpace_ = false;
        // blank() had marked the toggles as ended, so once the blanks are gone the old state must
        // return. "<b>a&nbsp;<br>b</b>" first gives "¤a_"; the "_" is removed, bold counts as on
        // again, and "b" needs no new toggle: "¤a¶b".
        bool trimmed = false;
        while (!out_.empty() && (out_.back() == ' ' || (out_.back() == '_' && !escapedAt(out_.size() - 1)))) out_.pop_back(), trimmed = true;
        // The blanks that ended the toggles are gone: the toggles before them hold on.
        if (trimmed && inBlanks_) shown_ = beforeBlanks_;
        inBlanks_ = false;
        // A break is not written at the start of the text or after another break, so the closing
        // and opening tags of neighbouring blocks give one break together.
        if (!out_.empty() && !endsWithBreak()) out_ += kBreak;
        lastRawBracket_ = 0;
        closedScript_ = false;
    }

    // Only the wish is kept. Toggles are written by flush(), so a style that is set and dropped
    // with nothing drawn in between leaves no trace.
    void setStyle(const Style& s) { wanted_ = s; }
    void setPreformatted(bool on) { preformatted_ = on; }
    void setRoot(bool on) { inRoot_ = on; }

    void openScript(bool superscript)
    {
        // A script inside a script gets no signs of its own: only the outermost one is written,
        // and the depth tells which close belongs to it.
        if (scriptDepth_++ > 0) return;
        // The sign waits until something is drawn. A superscript opens with "]" and closes with
        // "[", a subscript the other way round: "x<sup>2</sup>" becomes "x]2[", and
        // "H<sub>2</sub>O" becomes "H[2]O".
        pendingScript_ = superscript ? ']' : '[';
        scriptOpen_ = superscript ? ']' : '[';
    }

    void closeScript()
    {
        // A close without an open script, or one that ends an inner script, changes nothing in the
        // text.
        if (scriptDepth_ == 0 || --scriptDepth_ > 0) return;
        // Nothing was drawn since the script opened, so both of its signs are left out.
        if (pendingScript_) {
            pendingScript_ = 0;
            return;
        }
        // A blank read at the end of the script stays pending and comes out behind the closing
        // sign, not inside the script.
        const bool space = pendingSpace_;
        pendingSpace_ = false;
        out_ += scriptOpen_ == ']' ? '[' : ']';
        inBlanks_ = false;
        lastRawBracket_ = out_.back();
        closedScript_ = true;
        pendingSpace_ = space;
    }

    std::string finish()
    {
        // Scripts still open at the end of the text are closed by one sign, whatever their depth,
        // since only the outermost has been written.
        if (scriptDepth_ > 0) {
            scriptDepth_ = 1;
            closeScript();
        }
        while (!out_.empty() && (out_.back() == ' ' || (out_.back() == '_' && !escapedAt(out_.size() - 1)) || endsWithBreak()))
            out_.resize(out_.size() - (endsWithBreak() ? kBreak.size() : 1));
        return out_;
    }

private:
    // Pending blank, pending script and the style the next cell is drawn in.
    void flush()
    {
        // The blank must come first: it ends the toggles, and the comparison below then writes
        // them again for the new word. "<b>a b</b>" gives "¤a ¤b".
        if (pendingSpace_ && !out_.empty() && !endsWithBreak()) blank(' ');
        pendingSpace_ = false;
        // With the column sign, a subscript 2 followed directly by a superscript plus on H gives
        // "H[2]~]+[".
        if (pendingScript_) {
            // A script right after another is drawn in its column.
            if (closedScript_) out_ += '~';
            out_ += pendingScript_;
            inBlanks_ = false;
            pendingScript_ = 0;
            lastRawBracket_ = out_.back();
            closedScript_ = false;
        }
        if (wanted_.bold != shown_.bold) out_ += kBold;
        if (wanted_.italic != shown_.italic) out_ += kItalic;
        if (wanted_.underline != shown_.underline) out_ += kUnderline;
        // A toggle now stands between the last bracket or blank and what follows, so neither
        // counts as the end of the text any more.
        if (!(wanted_ == shown_)) lastRawBracket_ = 0, inBlanks_ = false;
        shown_ = wanted_;
    }

    void literalBracket(char b)
    {
        flush();
        // A literal bracket is written doubled. Right after a script sign of the same kind the
        // three would be read wrongly, so "x<sub>1</sub>]" becomes "x[1]¤¤]]".
        if (lastRawBracket_ == b) out_ += kApart;
        out_ += b;
        out_ += b;
        inBlanks_ = false;
        lastRawBracket_ = 0;
        closedScript_ = false;
    }

    void preformattedSpace()
    {
        // Ordinary blanks would be folded or lost here, so every further blank of a run becomes a
        // hard one, as does a blank at the start of a line. Two blanks between "a" and "b" give "a
        // _b" and keep their width.
        if (out_.empty() || endsWithBreak() || out_.back() == ' ' || pendingSpace_) return hardBlank();
        space();
    }

    // Superscript and subscript digits written as characters.
    bool scriptDigit(char32_t c)
    {
        static const char32_t supers[] = {U'⁰', U'¹', U'²', U'³', U'⁴', U'⁵', U'⁶', U'⁷', U'⁸', U'⁹', U'⁺', U'⁻', U'ⁿ'};
        static const char32_t subs[] = {U'₀', U'₁', U'₂', U'₃', U'₄', U'₅', U'₆', U'₇', U'₈', U'₉', U'₊', U'₋'};
        static const char plain[] = "0123456789+-n";
        // A position in `supers` or `subs` is the position of its character in `plain`; "n" stands
        // last because only superscripts have it. "x²" thus comes out as "x]2[", the same as with
        // a sup tag.
        for (int k = 0; k < 13; ++k)
            if (supers[k] == c) return script(true, plain[k]);
        for (int k = 0; k < 12; ++k)
            if (subs[k] == c) return script(false, plain[k]);
        return false;
    }

    bool script(bool superscript, char c)
    {
        openScript(superscript);
        // Goes back through character(), which must not find the plain sign in scriptDigit again;
        // that holds because `plain` has no script characters.
        character(static_cast<char32_t>(c));
        closeScript();
        return true;
    }

    static const char* vulgarFraction(char32_t c)
    {
        // A fraction is written as "{numerator\denominator}", the form texToMarkup gives to \frac
        // as well.
        switch (c) {
        case U'½': return "{1\\2}";
        case U'⅓': return "{1\\3}";
        case U'⅔': return "{2\\3}";
        case U'¼': return "{1\\4}";
        case U'¾': return "{3\\4}";
        case U'⅕': return "{1\\5}";
        case U'⅛': return "{1\\8}";
        default: return nullptr;
        }
    }

    bool endsWithBreak() const
    {
        return out_.size() >= kBreak.size() && out_.compare(out_.size() - kBreak.size(), kBreak.size(), kBreak) == 0;
    }

    bool escapedAt(std::size_t i) const { return i > 0 && out_[i - 1] == '`'; }

    // A blank ends the toggles of its word.
    void blank(char b)
    {
        // Saved at the first blank of a run only. At the second one shown_ is already cleared, and
        // lineBreak() would restore the wrong state.
        if (!inBlanks_) beforeBlanks_ = shown_;
        inBlanks_ = true;
        out_ += b;
        shown_ = Style{};
        lastRawBracket_ = 0;
        closedScript_ = false;
    }

    HtmlRules rules_;
    std::string out_;
    bool pendingSpace_ = false;
    bool preformatted_ = false;
    bool inRoot_ = false;
    // wanted_ is the style the reader asks for, shown_ the one the toggles written so far leave in
    // force; flush() writes the difference.
    Style wanted_, shown_;
    Style beforeBlanks_;
    bool inBlanks_ = false;
    int scriptDepth_ = 0;
    // pendingScript_ is the opening sign not yet written, 0 when there is none. scriptOpen_ keeps
    // the sign of the outermost script so that closeScript() can choose its counterpart.
    char pendingScript_ = 0, scriptOpen_ = 0;
    // The script sign at the very end of out_, or 0 once anything else has been written behind it.
    char lastRawBracket_ = 0;
    bool closedScript_ = false;
};

// TeX commands of formulas, by the character they stand for.
const std::map<std::string, char32_t>& texSigns()
{
    static const std::map<std::string, char32_t> signs = {
        {"alpha", U'α'}, {"beta", U'β'}, {"chi", U'χ'}, {"delta", U'δ'}, {"epsilon", U'ε'},
        {"varepsilon", U'ε'}, {"phi", U'φ'}, {"varphi", U'ϕ'}, {"gamma", U'γ'}, {"eta", U'η'},
        {"iota", U'ι'}, {"kappa", U'κ'}, {"lambda", U'λ'}, {"mu", U'μ'}, {"nu", U'ν'}, {"pi", U'π'},
        {"theta", U'θ'}, {"vartheta", U'ϑ'}, {"rho", U'ρ'}, {"sigma", U'σ'}, {"tau", U'τ'}, {"upsilon", U'υ'},
        {"omega", U'ω'}, {"xi", U'ξ'}, {"psi", U'ψ'}, {"zeta", U'ζ'}, {"Delta", U'Δ'}, {"Phi", U'Φ'},
        {"Gamma", U'Γ'}, {"Lambda", U'Λ'}, {"Pi", U'Π'}, {"Theta", U'Θ'}, {"Sigma", U'Σ'},
        {"Omega", U'Ω'}, {"Xi", U'Ξ'}, {"Psi", U'Ψ'}, {"pm", U'±'}, {"approx", U'≈'},
        {"leftarrow", U'←'}, {"uparrow", U'↑'}, {"rightarrow", U'→'}, {"to", U'→'},
        {"downarrow", U'↓'}, {"leftrightarrow", U'↔'}, {"Rightarrow", U'⇒'}, {"Leftarrow", U'⇐'},
        {"Leftrightarrow", U'⇔'}, {"infty", U'∞'}, {"neq", U'≠'}, {"ne", U'≠'},
        {"times", U'×'}, {"div", U'÷'}, {"sum", U'∑'}, {"prod", U'∏'}, {"le", U'≤'}, {"leq", U'≤'}, {"ge", U'≥'},
        {"geq", U'≥'}, {"cdot", U'·'}, {"circ", U'°'}, {"degree", U'°'}, {"in", U'∈'}, {"notin", U'∉'},
        {"cap", U'∩'}, {"cup", U'∪'}, {"subset", U'⊂'}, {"supset", U'⊃'}, {"subseteq", U'⊆'}, {"supseteq", U'⊇'},
        {"emptyset", U'∅'}, {"varnothing", U'∅'}, {"forall", U'∀'}, {"exists", U'∃'}, {"partial", U'∂'},
        {"nabla", U'∇'}, {"angle", U'∠'}, {"perp", U'⊥'}, {"equiv", U'≡'}, {"sim", U'∼'}, {"cong", U'≅'},
        {"propto", U'∝'}, {"wedge", U'∧'}, {"land", U'∧'}, {"vee", U'∨'}, {"lor", U'∨'}, {"neg", U'¬'},
        {"lnot", U'¬'}, {"therefore", U'∴'}, {"ldots", U'…'}, {"dots", U'…'}, {"cdots", U'…'}, {"prime", U'′'},
        {"aleph", U'ℵ'}, {"oplus", U'⊕'}, {"otimes", U'⊗'}, {"mp", U'∓'}, {"int", U'∫'},
    };
    return signs;
}

// A TeX group at tex[i]: {...} or one character; i moves past it.
std::string_view texGroup(std::string_view tex, std::size_t& i)
{
    while (i < tex.size() && tex[i] == ' ') ++i;
    // The result is a view into `tex`, without the outer braces. At the end of the text it is
    // empty.
    if (i >= tex.size()) return {};
    if (tex[i] == '{') {
        int depth = 0;
        const std::size_t from = i;
        for (; i < tex.size(); ++i) {
            // An escaped character is stepped over, so the brace of "\}" does not count towards
            // the depth.
            if (tex[i] == '\\') {
                ++i;
                continue;
            }
            if (tex[i] == '{') ++depth;
            if (tex[i] == '}' && --depth == 0) break;
        }
        // A group that is not closed reaches to the end of the text. The size is used there
        // because i may stand one past it after a final backslash.
        const std::string_view inner = tex.substr(from + 1, (i < tex.size() ? i : tex.size()) - from - 1);
        if (i < tex.size()) ++i;
        return inner;
    }
    const std::size_t from = i;
    // Without braces a whole command is one argument, as "\alpha" in "x^\alpha"; after a backslash
    // that no letter follows, a single sign is taken.
    if (tex[i] == '\\') {
        ++i;
        while (i < tex.size() && std::isalpha(static_cast<unsigned char>(tex[i]))) ++i;
        if (i == from + 1 && i < tex.size()) ++i;
        return tex.substr(from, i - from);
    }
    // Takes one whole character and not one byte, so "x^2y" raises the 2 alone and a Cyrillic
    // letter is not torn apart.
    nextCodePoint(tex, i);
    return tex.substr(from, i - from);
}

std::string texCommand(std::string_view tex, std::size_t& i)
{
    const std::size_t from = i;
    while (i < tex.size() && std::isalpha(static_cast<unsigned char>(tex[i]))) ++i;
    // i stands behind the backslash. A name is a run of letters or, failing that, a single sign,
    // as in "\,"; at the end of the text it is empty.
    if (i == from && i < tex.size()) ++i;
    return std::string(tex.substr(from, i - from));
}

// TeX nested deeper than formulas are written stays as its characters.
constexpr int kDeepestTex = 16;

void texToMarkup(std::string_view tex, MarkupWriter& w, int depth = 0);

void texScript(std::string_view arg, bool superscript, MarkupWriter& w, int depth)
{
    // A degree sign written as a superscript circle is the sign itself.
    if (superscript && (arg == "\\circ" || arg == "{\\circ}")) return w.character(U'°');
    // The sign stays pending until the argument draws something, so "x^{}" leaves no empty script.
    w.openScript(superscript);
    texToMarkup(arg, w, depth + 1);
    w.closeScript();
}

// \begin{cases} a \\ b \end{cases}: two lines make a system, more are
// written one after another.
void texRows(std::string_view body, MarkupWriter& w, int depth)
{
    std::vector<std::string> rows;
    std::size_t from = 0;
    for (std::size_t at; (at = body.find("\\\\", from)) != std::string_view::npos; from = at + 2)
        rows.emplace_back(body.substr(from, at - from));
    rows.emplace_back(body.substr(from));
    while (!rows.empty() && rows.back().find_first_not_of(" ") == std::string::npos) rows.pop_back();
    // "&" parts columns and has no meaning in the mark-up's systems, so it turns into a blank.
    for (auto& row : rows) std::replace(row.begin(), row.end(), '&', ' ');
    // "x=1\\y=2" gives the system "{x=1^y=2}". Empty rows at the end were dropped before the
    // count, so a closing "\\" does not make a third row.
    if (rows.size() == 2) {
        w.raw("{");
        texToMarkup(rows[0], w, depth + 1);
        w.raw("^");
        texToMarkup(rows[1], w, depth + 1);
        w.raw("}");
        return;
    }
    // One row is written plainly; three rows a, b and c come out as "a; b; c".
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k) w.raw(";"), w.space();
        texToMarkup(rows[k], w, depth + 1);
    }
}

// The body of \begin{name}...\end{name} at i (just after the \begin{name});
// i moves past the \end.
std::string_view texEnvironment(std::string_view tex, std::size_t& i, std::string_view name)
{
    // The column list of an array, such as "{ll}", is read and thrown away so that it is not
    // drawn.
    if (name == "array" && i < tex.size() && tex[i] == '{') texGroup(tex, i);
    const std::string end = "\\end{" + std::string(name) + "}";
    // The body ends at the first \end with this name, or with the text when there is none.
    const auto close = tex.find(end, i);
    const std::string_view body = tex.substr(i, (close == std::string_view::npos ? tex.size() : close) - i);
    i = close == std::string_view::npos ? tex.size() : close + end.size();
    return body;
}

void texIntegral(std::string_view tex, std::size_t& i, MarkupWriter& w, int depth)
{
    std::string_view lower, upper;
    // Two rounds, since the limits may come in either order and either may be absent.
    for (int k = 0; k < 2; ++k) {
        while (i < tex.size() && tex[i] == ' ') ++i;
        if (i < tex.size() && (tex[i] == '_' || tex[i] == '^')) {
            const bool up = tex[i++] == '^';
            (up ? upper : lower) = texGroup(tex, i);
        }
    }
    if (lower.empty() && upper.empty()) return w.character(U'∫');
    // An integral with limits is "$", the upper limit as a superscript and the lower as a
    // subscript in the same column: "\int_0^1" gives "$]1[~[0]".
    w.raw("$");
    w.openScript(true);
    // Brings out the opening sign even when the limit is empty; without it closeScript() would
    // leave the whole script out.
    w.raw("");
    texToMarkup(upper, w, depth + 1);
    w.closeScript();
    w.openScript(false);
    w.raw("");
    texToMarkup(lower, w, depth + 1);
    w.closeScript();
}

void texToMarkup(std::string_view tex, MarkupWriter& w, int depth)
{
    // The functions for groups, scripts and rows call back into this one with a greater depth. The
    // limit bounds that recursion, whatever the text holds.
    if (depth > kDeepestTex) {
        for (std::size_t i = 0; i < tex.size();) w.character(nextCodePoint(tex, i));
        return;
    }
    for (std::size_t i = 0; i < tex.size();) {
        const char c = tex[i];
        if (c == '^' || c == '_') {
            ++i;
            texScript(texGroup(tex, i), c == '^', w, depth);
        } else if (c == '{') {
            texToMarkup(texGroup(tex, i), w, depth + 1);
        } else if (c == '}') {
            // A closing brace without an opening one is dropped; matched braces are consumed by
            // texGroup.
            ++i;
        } else if (c == '~') {
            ++i;
            w.hardBlank();
        } else if (c == '&') {
            ++i;
            w.space();
        } else if (c == '\\') {
            ++i;
            const std::string name = texCommand(tex, i);
            if (name == "frac" || name == "dfrac" || name == "tfrac") {
                // The two declarations are evaluated from left to right, so `a` is the numerator.
                // "\frac{1}{2}" becomes "{1\2}".
                const std::string_view a = texGroup(tex, i), b = texGroup(tex, i);
                w.raw("{");
                texToMarkup(a, w, depth + 1);
                w.raw("\\");
                texToMarkup(b, w, depth + 1);
                w.raw("}");
            } else if (name == "sqrt") {
                std::string degree = "2";
                while (i < tex.size() && tex[i] == ' ') ++i;
                if (i < tex.size() && tex[i] == '[') {
                    const auto close = tex.find(']', i);
                    if (close != std::string_view::npos) degree = std::string(tex.substr(i + 1, close - i - 1)), i = close + 1;
                }
                const std::string_view radicand = texGroup(tex, i);
                // The degree follows the first "#", and a second "#" ends the radicand: "\sqrt{x}"
                // becomes "#2x#", and "\sqrt[3]{x}" becomes "#3x#".
                w.raw("#" + (degree.size() == 1 ? degree : std::string("2")));
                w.setRoot(true);
                texToMarkup(radicand, w, depth + 1);
                w.setRoot(false);
                w.raw("#");
            } else if (name == "int") {
                texIntegral(tex, i, w, depth);
            } else if (name == "begin") {
                const std::string env(texGroup(tex, i));
                // The name is not checked: the body of any environment is read as rows, and `env`
                // serves to find the matching \end.
                texRows(texEnvironment(tex, i, env), w, depth);
            } else if (name == "left" || name == "right") {
                while (i < tex.size() && tex[i] == ' ') ++i;
                // "\left." and "\right." stand for a delimiter that is not drawn, so the point
                // goes too.
                if (i < tex.size() && tex[i] == '.') ++i;
                else if (name == "left" && startsWith(tex, i, "\\{") &&
                         tex.substr(i + 2).find_first_not_of(' ') != std::string_view::npos &&
                         startsWith(tex, tex.find_first_not_of(' ', i + 2), "\\begin")) {
                    // \left\{ \begin{array} ... \end{array} \right. is a system.
                    i += 2;
                }
            } else if (name == "displaystyle" || name == "textstyle" || name == "mathrm" || name == "text" ||
                       name == "mathit" || name == "mathbf" || name == "textbf" || name == "textit" ||
                       name == "mbox" || name == "operatorname" || name == "!" || name == "limits") {
            } else if (name == " ") {
                w.hardBlank();
            } else if (name == "," || name == ";" || name == ":" || name == "quad" || name == "qquad" || name == "\\") {
                w.space();
            } else if (name == "{" || name == "}" || name == "%" || name == "$" || name == "&" || name == "#" || name == "_") {
                w.character(static_cast<char32_t>(name[0]));
            } else if (name == "sin" || name == "cos" || name == "tan" || name == "tg" || name == "ctg" || name == "cot" ||
                       name == "log" || name == "lg" || name == "ln" || name == "lim" || name == "max" || name == "min" ||
                       name == "arcsin" || name == "arccos" || name == "arctan" || name == "arctg" || name == "exp") {
                for (char k : name) w.character(static_cast<char32_t>(k));
            } else if (const auto it = texSigns().find(name); it != texSigns().end()) {
                // Goes through character() rather than raw(), so a sign gets the same treatment as
                // in running text: "\le" ends up as "<=".
                w.character(it->second);
            } else {
                // A command our mark-up has no picture for stays readable as itself.
                w.character(U'\\');
                for (char k : name) w.character(static_cast<char32_t>(k));
            }
        } else {
            w.character(nextCodePoint(tex, i));
        }
    }
}

// Where a TeX formula of an HTML text starts at `at`: the closing delimiter, or empty.
std::string_view texClose(std::string_view s, std::size_t at)
{
    // Opening and closing delimiters are two bytes each, which formula() relies on when it steps
    // over them. A single "$" opens nothing.
    if (startsWith(s, at, "\\(")) return "\\)";
    if (startsWith(s, at, "\\[")) return "\\]";
    if (startsWith(s, at, "$$")) return "$$";
    return {};
}

// Where a text holds no more closing delimiters of a kind, so that an
// opening that is never closed is looked for once, not at every sign.
struct Unclosed {
    std::size_t from[4] = {std::string_view::npos, std::string_view::npos, std::string_view::npos, std::string_view::npos};

    std::size_t find(std::string_view s, std::string_view what, std::size_t at, int kind)
    {
        // `kind` keeps the searches apart: 0 is the ">" of tags, 1 to 3 are the closings of
        // formulas. The stored places hold for one text, so an object must not be used for a
        // second one.
        if (at >= from[kind]) return std::string_view::npos;
        const auto found = s.find(what, at);
        if (found == std::string_view::npos) from[kind] = at;
        return found;
    }
};

// A formula of an HTML text: its entities are the editor's, not TeX's.
std::size_t formula(std::string_view s, std::size_t i, MarkupWriter& w, Unclosed& unclosed)
{
    const std::string_view close = texClose(s, i);
    if (close.empty()) return 0;
    // 0 is returned when no formula is closed here, and nothing has been written by then, so the
    // caller can treat the sign as a character.
    const auto end = unclosed.find(s, close, i + 2, close == "\\)" ? 1 : close == "\\]" ? 2 : 3);
    if (end == std::string_view::npos) return 0;
    std::string tex;
    // Entities are decoded and tags inside the formula dropped before TeX is read: "\(x&lt;y\)"
    // hands on "x<y". A "<" with no ">" before the formula's end is kept as a sign.
    for (std::size_t k = i + 2; k < end;) {
        if (s[k] == '&') {
            if (const auto [ch, length] = entity(s, k); length != 0) {
                appendUtf8(tex, ch == 0xA0 ? U' ' : ch);
                k += length;
                continue;
            }
        }
        if (s[k] == '<') {
            const auto tagEnd = s.find('>', k);
            if (tagEnd != std::string_view::npos && tagEnd < end) {
                k = tagEnd + 1;
                continue;
            }
        }
        tex.push_back(s[k++]);
    }
    // Blanks at the ends of a formula are the editor's spacing, not the text's.
    const auto first = tex.find_first_not_of(' ');
    texToMarkup(first == std::string::npos ? std::string() : tex.substr(first, tex.find_last_not_of(' ') - first + 1), w);
    return end + close.size() - i;
}

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::string_view attributes;
};

Tag tagOf(std::string_view inside)
{
    Tag t;
    if (!inside.empty() && inside[0] == '/') {
        t.closing = true;
        inside.remove_prefix(1);
    }
    // The name ends at the first character that is neither letter nor digit. "<!DOCTYPE html>"
    // gets an empty name and so changes nothing in apply().
    std::size_t k = 0;
    while (k < inside.size() && std::isalnum(static_cast<unsigned char>(inside[k])))
        t.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(inside[k++]))));
    t.attributes = inside.substr(k);
    return t;
}

// The value of an attribute of a tag, as written (entities left).
std::string attributeOf(std::string_view attributes, std::string_view name)
{
    // The search runs on a lower-case copy of equal length, so the positions fit the original,
    // from which the value is cut with its letters unchanged.
    std::string lower(attributes);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = 0; (at = lower.find(name, at)) != std::string::npos; ++at) {
        // The hit is the tail of a longer word, so the search goes on.
        if (at > 0 && std::isalnum(static_cast<unsigned char>(lower[at - 1]))) continue;
        std::size_t k = at + name.size();
        while (k < lower.size() && lower[k] == ' ') ++k;
        if (k >= lower.size() || lower[k] != '=') continue;
        ++k;
        while (k < lower.size() && lower[k] == ' ') ++k;
        if (k >= lower.size()) return {};
        const char quote = lower[k] == '"' || lower[k] == '\'' ? lower[k] : 0;
        const std::size_t from = quote ? k + 1 : k;
        const std::size_t to = quote ? lower.find(quote, from) : lower.find_first_of(" >/", from);
        return std::string(attributes.substr(from, (to == std::string::npos ? lower.size() : to) - from));
    }
    return {};
}

bool isBlockTag(const std::string& n)
{
    static const char* blocks[] = {"p", "div", "li", "tr", "ul", "ol", "table", "blockquote", "pre", "hr", "dl", "dt",
                                   "dd", "section", "article", "header", "footer", "figure", "figcaption", "caption",
                                   "address", "center", "h1", "h2", "h3", "h4", "h5", "h6"};
    for (const char* b : blocks)
        if (n == b) return true;
    return false;
}

// An element of an HTML text that changes the look of the words inside it.
struct StyleFrame {
    std::string tag;
    Style adds;
};

Style styleOfTag(const Tag& t)
{
    Style s;
    const std::string& n = t.name;
    // Headings h1 to h6 and table header cells count as bold, like the tags meant for it.
    s.bold = n == "b" || n == "strong" || n == "th" || (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6');
    s.italic = n == "i" || n == "em" || n == "cite" || n == "var";
    s.underline = n == "u" || n == "ins";
    if (n == "span" || n == "font" || n == "p" || n == "div") {
        std::string css = attributeOf(t.attributes, "style");
        for (char& c : css) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Blanks are removed so that "font-weight: bold" and "font-weight:bold" match the same
        // pattern.
        css.erase(std::remove(css.begin(), css.end(), ' '), css.end());
        s.bold = css.find("font-weight:bold") != std::string::npos || css.find("font-weight:bolder") != std::string::npos ||
                 css.find("font-weight:700") != std::string::npos || css.find("font-weight:800") != std::string::npos ||
                 css.find("font-weight:900") != std::string::npos;
        s.italic = css.find("font-style:italic") != std::string::npos;
        s.underline = css.find("underline") != std::string::npos;
    }
    return s;
}

class HtmlReader {
public:
    // The writer and the findings belong to the caller and must outlive the reader. `found` may be
    // null; pictures are then not recorded.
    HtmlReader(MarkupWriter& w, HtmlFindings* found) : w_(w), found_(found) {}

    void read(std::string_view s)
    {
        for (std::size_t i = 0; i < s.size();) {
            // Tag, entity and formula are tried in turn, and each reports length 0 when it does
            // not apply. The sign then reaches the writer as an ordinary character, as the "<" in
            // "a < b" does.
            if (s[i] == '<') {
                if (const std::size_t n = markupTag(s, i)) {
                    i += n;
                    continue;
                }
            }
            if (s[i] == '&') {
                if (const auto [ch, length] = entity(s, i); length != 0) {
                    w_.character(ch);
                    i += length;
                    continue;
                }
            }
            if (s[i] == '\\' || s[i] == '$') {
                if (const std::size_t n = formula(s, i, w_, unclosed_)) {
                    i += n;
                    continue;
                }
            }
            w_.character(nextCodePoint(s, i));
        }
    }

private:
    // A tag, comment or declaration at s[i]: its length, or 0 when the '<' is a character.
    std::size_t markupTag(std::string_view s, std::size_t i)
    {
        // A comment that is not closed swallows the rest of the text.
        if (startsWith(s, i, "<!--")) {
            const auto end = s.find("-->", i + 4);
            return (end == std::string_view::npos ? s.size() : end + 3) - i;
        }
        if (i + 1 >= s.size()) return 0;
        const char n = s[i + 1];
        // "x<5" holds no tag, because a digit follows the "<".
        if (!(std::isalpha(static_cast<unsigned char>(n)) || n == '/' || n == '!' || n == '?')) return 0;
        const auto end = unclosed_.find(s, ">", i, 0);
        if (end == std::string_view::npos) return 0;
        const Tag t = tagOf(s.substr(i + 1, end - i - 1));
        std::size_t length = end + 1 - i;
        // The content of these elements is not part of the shown text, so everything up to the end
        // of the closing tag is skipped, or the rest of the text when there is none.
        if (!t.closing && (t.name == "script" || t.name == "style" || t.name == "head" || t.name == "title")) {
            const auto close = s.find("</", end);
            std::size_t k = close;
            while (k != std::string_view::npos && tagOf(s.substr(k + 1, t.name.size() + 1)).name != t.name)
                k = s.find("</", k + 2);
            const auto closeEnd = k == std::string_view::npos ? std::string_view::npos : s.find('>', k);
            return (closeEnd == std::string_view::npos ? s.size() : closeEnd + 1) - i;
        }
        apply(t);
        return length;
    }

    void apply(const Tag& t)
    {
        const std::string& n = t.name;
        if (n == "sub" || n == "sup") {
            if (t.closing) w_.closeScript();
            else w_.openScript(n == "sup");
            return;
        }
        if (n == "br") return w_.lineBreak();
        if (n == "img") {
            // Opening img tags are listed in reading order, with an empty entry for one that has
            // no src.
            if (found_ && !t.closing) found_->pictures.push_back(attributeOf(t.attributes, "src"));
            return;
        }
        // Puts a blank between the cells of a row, which would otherwise run together.
        if (n == "td" || n == "th") w_.space();
        // Holds for the opening and the closing tag alike; lineBreak() makes one break of several
        // in a row.
        if (isBlockTag(n)) w_.lineBreak();
        if (n == "pre") w_.setPreformatted(!t.closing);
        if (n == "ul" || n == "ol") {
            // Lists nest, so each open one keeps its own counter: after an inner list closes, the
            // outer one goes on with its next number.
            if (t.closing && !lists_.empty()) lists_.pop_back();
            else if (!t.closing) lists_.push_back(n == "ol" ? 1 : 0);
        }
        if (n == "li" && !t.closing) {
            if (!lists_.empty() && lists_.back() > 0) {
                for (char c : std::to_string(lists_.back()++) + ".") w_.character(static_cast<char32_t>(c));
            } else {
                w_.character(U'•');
            }
            w_.space();
        }
        const Style adds = styleOfTag(t);
        // In "<b>a<i>b</b>c" the closing b tag removes the i frame and then its own, so "c" is
        // plain. A closing tag with no open frame of its name leaves the others as they are.
        if (t.closing) {
            // A closing tag ends its element and every one left open inside it.
            if (open_[n] > 0)
                while (!frames_.empty()) {
                    const bool match = frames_.back().tag == n;
                    pop();
                    if (match) break;
                }
        } else if (adds.bold || adds.italic || adds.underline || n == "span" || n == "font") {
            // span and font get a frame even without a style. Otherwise the end of a plain span
            // inside a bold one would close the bold one.
            frames_.push_back({n, adds});
            count(adds, 1);
            ++open_[n];
        }
        // Counters instead of flags: when one bold element lies in another, closing the inner one
        // leaves the count at 1 and the text bold.
        w_.setStyle(Style{bold_ > 0, italic_ > 0, underline_ > 0});
    }

    void count(const Style& s, int by)
    {
        bold_ += s.bold ? by : 0;
        italic_ += s.italic ? by : 0;
        underline_ += s.underline ? by : 0;
    }

    void pop()
    {
        count(frames_.back().adds, -1);
        // open_ must change together with frames_, as apply() trusts it to say whether the frame
        // it looks for exists.
        --open_[frames_.back().tag];
        frames_.pop_back();
    }

    MarkupWriter& w_;
    HtmlFindings* found_;
    std::vector<StyleFrame> frames_;
    std::map<std::string, int> open_; // frames open, by tag
    int bold_ = 0, italic_ = 0, underline_ = 0;
    std::vector<int> lists_; // 0: bullets; n: the next number
    Unclosed unclosed_;
};

} // namespace

std::optional<TextFormat> giftTextFormat(std::string_view name)
{
    if (name == "html") return TextFormat::Html;
    if (name == "moodle") return TextFormat::MoodleAuto;
    if (name == "plain") return TextFormat::Plain;
    if (name == "markdown") return TextFormat::Markdown;
    // Empty for an unknown name, so the caller can tell it from a real format; moodleTextFormat
    // falls back to HTML instead.
    return std::nullopt;
}

TextFormat moodleTextFormat(std::string_view name)
{
    if (name == "moodle_auto_format") return TextFormat::MoodleAuto;
    if (name == "plain_text" || name == "wiki_like") return TextFormat::Plain;
    if (name == "markdown") return TextFormat::Markdown;
    return TextFormat::Html;
}

std::string markupFromHtml(std::string_view html, HtmlRules rules, HtmlFindings* found)
{
    MarkupWriter w(rules);
    HtmlReader(w, found).read(html);
    return w.finish();
}

std::string markupFromPlain(std::string_view text)
{
    // Line ends break lines here. No HtmlReader is involved, so "<", "&" and "\(" are plain
    // characters.
    MarkupWriter w(HtmlRules{true});
    for (std::size_t i = 0; i < text.size();) w.character(nextCodePoint(text, i));
    return w.finish();
}

std::string markupFromText(std::string_view text, TextFormat format, HtmlFindings* found)
{
    switch (format) {
    case TextFormat::Html: return markupFromHtml(text, HtmlRules{false}, found);
    // Auto format is read as HTML in which a line end in the source also breaks the line.
    case TextFormat::MoodleAuto: return markupFromHtml(text, HtmlRules{true}, found);
    case TextFormat::Plain: return markupFromPlain(text);
    case TextFormat::Markdown: return markupFromHtml(htmlFromMarkdown(text), HtmlRules{false}, found);
    }
    return {};
}

std::string plainFromHtml(std::string_view html)
{
    std::string out;
    bool space = false;
    auto put = [&](char32_t c) {
        if (isSpace(c) || c == 0xA0) {
            // A blank is noted only after some text and written only before the next character, so
            // the result has none at either end and single ones between words.
            space = !out.empty();
            return;
        }
        if (isInvisible(c)) return;
        if (space) out += ' ';
        space = false;
        appendUtf8(out, c);
    };
    Unclosed unclosed;
    for (std::size_t i = 0; i < html.size();) {
        if (startsWith(html, i, "<!--")) {
            const auto end = html.find("-->", i);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (html[i] == '<' && i + 1 < html.size() &&
            (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' || html[i + 1] == '!')) {
            const auto end = unclosed.find(html, ">", i, 0);
            if (end != std::string_view::npos) {
                i = end + 1;
                continue;
            }
        }
        if (html[i] == '&') {
            if (const auto [ch, length] = entity(html, i); length != 0) {
                put(ch);
                i += length;
                continue;
            }
        }
        put(nextCodePoint(html, i));
    }
    return out;
}

// Length 0 means there is no entity at `at`, which must be the place of a "&".
std::pair<char32_t, std::size_t> htmlEntityAt(std::string_view s, std::size_t at) { return entity(s, at); }

std::string plainFromText(std::string_view text, TextFormat format)
{
    switch (format) {
    case TextFormat::Html:
    // Both formats can share one function, because a line end becomes a blank either way.
    case TextFormat::MoodleAuto: return plainFromHtml(text);
    case TextFormat::Markdown: return plainFromHtml(htmlFromMarkdown(text));
    case TextFormat::Plain: break;
    }
    // Plain text keeps tags and entities as typed; only blanks are folded and invisible characters
    // dropped, by the same rule as in plainFromHtml.
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (isSpace(c) || c == 0xA0) {
            space = !out.empty();
            continue;
        }
        if (isInvisible(c)) continue;
        if (space) out += ' ';
        space = false;
        appendUtf8(out, c);
    }
    return out;
}

} // namespace kit
