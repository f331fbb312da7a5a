/*
 * Converts question texts between HTML with TeX formulas and the test mark-up. On the way in,
 * htmlToMarkup walks the text, decodes tags and entities and hands closed formulas to texToMarkup;
 * both feed one MarkupWriter, which decides on blanks, line breaks and escapes. On the way out,
 * htmlFromMarkup scans the mark-up and leaves the parts of fractions to texOfPart. Both directions
 * read the same table of escaped signs. plainFromHtml stands apart: it shares the decoding of
 * entities and characters but writes no mark-up.
 */
#include "kit/quiz_markup.h"
#include "core/cp1251.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <utility>

namespace kit {

using cp1251::appendUtf8;

namespace {

// Two bytes in UTF-8, so code that tests for it or removes it counts kBreak.size() bytes, not one.
const std::string kBreak = "\xC2\xB6"; // the mark-up's line break

// A character of outside text and the letter our escape writes it with
// (the escape character followed by that letter shows the sign).
struct EscapedSign {
    char32_t shown;
    const char* written; // UTF-8
};

// Read in both directions: MarkupWriter looks up the sign, signOfLetter the letter. Both stop at
// the first match, so a new row needs a sign and a letter that no other row has, or one direction
// finds the wrong partner.
constexpr EscapedSign kEscapedSigns[] = {
    {U'α', "a"}, {U'β', "b"}, {U'χ', "c"}, {U'δ', "d"}, {U'ε', "e"}, {U'φ', "f"}, {U'γ', "g"},
    {U'η', "h"}, {U'ι', "i"}, {U'κ', "k"}, {U'λ', "l"}, {U'μ', "m"}, {U'ν', "n"}, {U'π', "p"},
    {U'θ', "q"}, {U'ρ', "r"}, {U'σ', "s"}, {U'τ', "t"}, {U'υ', "u"}, {U'ω', "w"}, {U'ξ', "x"},
    {U'ψ', "y"}, {U'ζ', "z"}, {U'Δ', "D"}, {U'Φ', "F"}, {U'Γ', "G"}, {U'Λ', "L"}, {U'Π', "P"},
    {U'Θ', "Q"}, {U'Σ', "S"}, {U'Ω', "W"}, {U'Ξ', "X"}, {U'Ψ', "Y"},
    {U'±', "и"}, {U'≈', "й"}, {U'←', "к"}, {U'↑', "л"}, {U'→', "м"}, {U'↓', "н"}, {U'↔', "о"},
    {U'∞', "р"}, {U'≠', "№"}, {U'×', "ґ"}, {U'÷', "ё"}, {U'√', "Ц"}, {U'∑', "е"},
};

// TeX commands of formulas, by the character they stand for.
const std::map<std::string, char32_t>& texSigns()
{
    // Names stand without the backslash and are case-sensitive. Several may lead to one sign, as
    // "to" and "rightarrow" do, so the table cannot simply be reversed to find a command.
    static const std::map<std::string, char32_t> signs = {
        {"alpha", U'α'}, {"beta", U'β'}, {"chi", U'χ'}, {"delta", U'δ'}, {"epsilon", U'ε'},
        {"varepsilon", U'ε'}, {"phi", U'φ'}, {"varphi", U'φ'}, {"gamma", U'γ'}, {"eta", U'η'},
        {"iota", U'ι'}, {"kappa", U'κ'}, {"lambda", U'λ'}, {"mu", U'μ'}, {"nu", U'ν'}, {"pi", U'π'},
        {"theta", U'θ'}, {"rho", U'ρ'}, {"sigma", U'σ'}, {"tau", U'τ'}, {"upsilon", U'υ'},
        {"omega", U'ω'}, {"xi", U'ξ'}, {"psi", U'ψ'}, {"zeta", U'ζ'}, {"Delta", U'Δ'}, {"Phi", U'Φ'},
        {"Gamma", U'Γ'}, {"Lambda", U'Λ'}, {"Pi", U'Π'}, {"Theta", U'Θ'}, {"Sigma", U'Σ'},
        {"Omega", U'Ω'}, {"Xi", U'Ξ'}, {"Psi", U'Ψ'}, {"pm", U'±'}, {"approx", U'≈'},
        {"leftarrow", U'←'}, {"uparrow", U'↑'}, {"rightarrow", U'→'}, {"to", U'→'},
        {"downarrow", U'↓'}, {"leftrightarrow", U'↔'}, {"infty", U'∞'}, {"neq", U'≠'}, {"ne", U'≠'},
        {"times", U'×'}, {"div", U'÷'}, {"sum", U'∑'}, {"le", U'≤'}, {"leq", U'≤'}, {"ge", U'≥'},
        {"geq", U'≥'}, {"cdot", U'·'}, {"circ", U'°'}, {"degree", U'°'},
    };
    return signs;
}

// One character of a UTF-8 string at i (advancing i); bad bytes pass as themselves.
char32_t nextChar(std::string_view s, std::size_t& i)
{
    // The lead byte tells how many bytes follow: 0xC3 0xA9 has one more, giving (0x03 << 6) | 0x29
    // = 0xE9. The caller must keep i inside the string, since s[i] is read unchecked.
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text is read as a single byte, so the loop below stays
    // inside the string.
    if (i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) extra = 0;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

bool startsWith(std::string_view s, std::size_t at, std::string_view what) { return s.substr(at, what.size()) == what; }

// An entity at s[at] == '&': the character and the entity's length, or 0.
std::pair<char32_t, std::size_t> entity(std::string_view s, std::size_t at)
{
    const auto semi = s.find(';', at);
    // A name has at most nine characters; with the semicolon further away, the ampersand is
    // ordinary text.
    if (semi == std::string_view::npos || semi - at > 10) return {0, 0};
    const std::string_view name = s.substr(at + 1, semi - at - 1);
    static const std::map<std::string_view, char32_t> named = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0},
        {"laquo", U'«'}, {"raquo", U'»'}, {"ndash", U'–'}, {"mdash", U'—'}, {"hellip", U'…'},
        {"deg", U'°'}, {"plusmn", U'±'}, {"times", U'×'}, {"divide", U'÷'}, {"le", U'≤'}, {"ge", U'≥'},
        {"ne", U'≠'}, {"asymp", U'≈'}, {"infin", U'∞'}, {"middot", U'·'}, {"pi", U'π'}, {"alpha", U'α'},
        {"beta", U'β'}, {"gamma", U'γ'}, {"Delta", U'Δ'}, {"sup2", U'²'}, {"sup3", U'³'},
    };
    if (const auto it = named.find(name); it != named.end()) return {it->second, semi - at + 1};
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::uint32_t v = 0;
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return {0, 0};
        for (char d : digits) {
            const int x = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(d)) ? (std::tolower(d) - 'a' + 10)
                                                                                  : -1;
            // Checking v before the multiplication keeps it within 32 bits however it goes on:
            // 0x10FFFF times 16 plus 15 still fits.
            if (x < 0 || v > 0x10FFFF) return {0, 0};
            v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(x);
        }
        if (v == 0 || v > 0x10FFFF) return {0, 0};
        // The length covers the ampersand and the semicolon, so callers can add it to their index:
        // &#x3B1; runs through 3, 59 and 945, which is α, with length 7.
        return {static_cast<char32_t>(v), semi - at + 1};
    }
    return {0, 0};
}

// Builds mark-up out of outside characters.
class MarkupWriter {
public:
    explicit MarkupWriter(HtmlRules rules) : rules_(rules) {}

    // The entry for decoded outside text; raw is the one for finished mark-up. Brackets are
    // doubled because a single one opens or closes a script. A newline that breaks the line must
    // be tested before the blanks, while a carriage return stays a blank that lineBreak drops, so
    // CR LF gives one break.
    void character(char32_t c)
    {
        if (c == U'[') return raw("[[");
        if (c == U']') return raw("]]");
        if (c == 0xA0) return raw("_");
        if (c == U'\n' && rules_.lineEndsBreak) return lineBreak();
        if (c == U'\n' || c == U'\r' || c == U'\t' || c == U' ') return space();
        if (c == U'≤') return raw("<=");
        if (c == U'≥') return raw(">=");
        // A superscript opens with ] and closes with [, so this is a complete script.
        if (c == U'²') return raw("]2[");
        if (c == U'³') return raw("]3[");
        for (const auto& sign : kEscapedSigns)
            if (sign.shown == c) return raw(std::string("`") + sign.written);
        std::string u;
        appendUtf8(u, c);
        raw(u);
    }

    // Writes the pending blank first, unless the text is empty or has just broken its line. Runs
    // of blanks thus shrink to one and none starts a line.
    void raw(std::string_view markup)
    {
        if (pendingSpace_ && !out_.empty() && !endsWithBreak()) out_ += ' ';
        pendingSpace_ = false;
        out_ += markup;
    }

    void space() { pendingSpace_ = true; }

    // Blanks, hard ones included, show nothing at the end of a line.
    void lineBreak()
    {
        pendingSpace_ = false;
        while (!out_.empty() && (out_.back() == ' ' || out_.back() == '_')) out_.pop_back();
        // Nothing is written at the start or after another break, so paragraphs "a" and "b" give
        // one break between them although both their closing and opening tags ask for one.
        if (!out_.empty() && !endsWithBreak()) out_ += kBreak;
    }

    std::string finish()
    {
        // Blanks and breaks may alternate at the end, so each round looks again and takes off one
        // byte or a whole break. A blank still pending is left out.
        while (!out_.empty() && (out_.back() == ' ' || out_.back() == '_' || endsWithBreak()))
            out_.resize(out_.size() - (endsWithBreak() ? kBreak.size() : 1));
        return out_;
    }

private:
    bool endsWithBreak() const
    {
        // The length is tested first because the subtraction would wrap round on a shorter text.
        return out_.size() >= kBreak.size() && out_.compare(out_.size() - kBreak.size(), kBreak.size(), kBreak) == 0;
    }

    HtmlRules rules_;
    std::string out_;
    bool pendingSpace_ = false;
};

// A TeX group at tex[i]: {...} or one character; i moves past it.
std::string_view texGroup(std::string_view tex, std::size_t& i)
{
    while (i < tex.size() && tex[i] == ' ') ++i;
    if (i >= tex.size()) return {};
    if (tex[i] == '{') {
        int depth = 0;
        const std::size_t from = i;
        for (; i < tex.size(); ++i) {
            // An escaped brace must not change the depth. A backslash at the very end can leave i
            // one past the end, so the comparisons with tex.size() here have to stay "less than".
            if (tex[i] == '\\') { ++i; continue; }
            if (tex[i] == '{') ++depth;
            if (tex[i] == '}' && --depth == 0) break;
        }
        // Without a closing brace the group reaches to the end of the formula.
        const std::string_view inner = tex.substr(from + 1, (i < tex.size() ? i : tex.size()) - from - 1);
        if (i < tex.size()) ++i;
        return inner;
    }
    if (tex[i] == '\\') {
        // A command is one argument together with its backslash, so x^\alpha raises the whole
        // sign.
        const std::size_t from = i++;
        while (i < tex.size() && std::isalpha(static_cast<unsigned char>(tex[i]))) ++i;
        if (i == from + 1 && i < tex.size()) ++i;
        return tex.substr(from, i - from);
    }
    const std::size_t from = i;
    // Only the move of i is wanted, which keeps a character of several bytes together. An argument
    // without braces is one character: x^10 raises just the 1.
    nextChar(tex, i);
    return tex.substr(from, i - from);
}

void texToMarkup(std::string_view tex, MarkupWriter& w)
{
    // Each branch moves i forward, by itself or through texGroup. Arguments are handled by calling
    // this function again with the same writer, so their output lands in order.
    for (std::size_t i = 0; i < tex.size();) {
        const char c = tex[i];
        if (c == '^' || c == '_') {
            ++i;
            const std::string_view arg = texGroup(tex, i);
            // x^2 becomes x]2[ and x_2 becomes x[2]: the mark that opens one kind of script closes
            // the other.
            w.raw(c == '^' ? "]" : "[");
            texToMarkup(arg, w);
            w.raw(c == '^' ? "[" : "]");
        } else if (c == '{') {
            texToMarkup(texGroup(tex, i), w);
        } else if (c == '}') {
            ++i;
        } else if (c == '\\') {
            ++i;
            std::size_t from = i;
            while (i < tex.size() && std::isalpha(static_cast<unsigned char>(tex[i]))) ++i;
            if (i == from && i < tex.size()) ++i;
            const std::string name(tex.substr(from, i - from));
            if (name == "frac" || name == "dfrac" || name == "tfrac") {
                // The initialisers run in this order, so the numerator is read before the
                // denominator: \frac{1}{2} gives {1\2}.
                const std::string_view a = texGroup(tex, i), b = texGroup(tex, i);
                w.raw("{");
                texToMarkup(a, w);
                w.raw("\\");
                texToMarkup(b, w);
                w.raw("}");
            } else if (name == "sqrt") {
                std::string degree = "2";
                while (i < tex.size() && tex[i] == ' ') ++i;
                if (i < tex.size() && tex[i] == '[') {
                    const auto close = tex.find(']', i);
                    // The degree is copied as it stands: \sqrt[3]{x} gives #3x#, and \sqrt{x}
                    // gives #2x#. Without a closing bracket the degree stays 2 and the bracket
                    // itself is read as the radicand.
                    if (close != std::string_view::npos) degree = std::string(tex.substr(i + 1, close - i - 1)), i = close + 1;
                }
                const std::string_view radicand = texGroup(tex, i);
                w.raw("#" + degree);
                texToMarkup(radicand, w);
                w.raw("#");
            } else if (name == "left" || name == "right" || name == "displaystyle" || name == "mathrm" ||
                       name == "text" || name == "!") {
            } else if (name == " ") {
                w.raw("_");
            } else if (name == "," || name == ";" || name == ":" || name == "quad") {
                w.space();
            } else if (name == "{" || name == "}" || name == "%" || name == "$" || name == "&" || name == "#") {
                w.character(static_cast<char32_t>(name[0]));
            } else if (const auto it = texSigns().find(name); it != texSigns().end()) {
                // Going through character and not raw gives the sign its escape, or turns \le into
                // <=.
                w.character(it->second);
            } else {
                // A command our mark-up has no picture for stays readable as itself.
                w.raw("\\" + name);
            }
        } else {
            w.character(nextChar(tex, i));
        }
    }
}

// Where a TeX formula of an HTML text starts at `at`: the closing delimiter, or empty.
std::string_view texClose(std::string_view s, std::size_t at)
{
    // The delimiters are all two bytes long; htmlToMarkup relies on that when it looks for the end
    // from i + 2.
    if (startsWith(s, at, "\\(")) return "\\)";
    if (startsWith(s, at, "\\[")) return "\\]";
    if (startsWith(s, at, "$$")) return "$$";
    return {};
}

void htmlToMarkup(std::string_view s, MarkupWriter& w)
{
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        // A < opens a tag only before a letter, a slash or an exclamation mark, so "x < 5" keeps
        // its sign.
        if (c == '<' && i + 1 < s.size() &&
            (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '/' || s[i + 1] == '!')) {
            const auto end = s.find('>', i);
            if (end == std::string_view::npos) {
                w.character(U'<');
                ++i;
                continue;
            }
            std::string_view tag = s.substr(i + 1, end - i - 1);
            i = end + 1;
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing) tag.remove_prefix(1);
            std::string name;
            for (char t : tag) {
                if (!std::isalnum(static_cast<unsigned char>(t))) break;
                name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(t))));
            }
            if (name == "sub") w.raw(closing ? "]" : "[");
            else if (name == "sup") w.raw(closing ? "[" : "]");
            else if (name == "br") w.lineBreak();
            else if (name == "p" || name == "div" || name == "li" || name == "tr" ||
                     (name.size() == 2 && name[0] == 'h' && std::isdigit(static_cast<unsigned char>(name[1]))))
                w.lineBreak();
            // Tags with other names vanish, and the text between them is read on.
            continue;
        }
        if (c == '&') {
            // The decoded sign goes straight to the writer, so an encoded < is not taken for the
            // start of a tag.
            if (const auto [ch, length] = entity(s, i); length != 0) {
                w.character(ch);
                i += length;
                continue;
            }
        }
        if (const std::string_view close = texClose(s, i); !close.empty()) {
            const auto end = s.find(close, i + 2);
            // An opening delimiter without its end is ordinary text. A closed formula is taken out
            // whole, so a < inside it is a sign and not a tag.
            if (end != std::string_view::npos) {
                // Entities inside a formula are the editor's, not TeX's.
                std::string tex;
                for (std::size_t k = i + 2; k < end;) {
                    if (s[k] == '&') {
                        if (const auto [ch, length] = entity(s, k); length != 0) {
                            appendUtf8(tex, ch == 0xA0 ? U' ' : ch);
                            k += length;
                            continue;
                        }
                    }
                    tex.push_back(s[k++]);
                }
                // Blanks at the ends of a formula are the editor's spacing, not the text's.
                const auto first = tex.find_first_not_of(' ');
                // The temporary string lives until the call returns, so the view of it stays
                // valid. A formula of blanks alone passes an empty one.
                texToMarkup(first == std::string::npos ? std::string() : tex.substr(first, tex.find_last_not_of(' ') - first + 1), w);
                i = end + close.size();
                continue;
            }
        }
        w.character(nextChar(s, i));
    }
}

char32_t signOfLetter(std::string_view letter)
{
    for (const auto& sign : kEscapedSigns)
        if (letter == sign.written) return sign.shown;
    // Zero means that no row has this letter; the callers then keep the escape and the letter as
    // text.
    return 0;
}

// One part of a fraction as TeX: scripts as ^{} and _{}, signs as themselves.
std::string texOfPart(std::string_view m)
{
    std::string tex;
    // The mark that began the current script, or 0 outside one. It tells the two uses of a bracket
    // apart: x]2[ gives x^{2}, x[2] gives x_{2}.
    char open = 0;
    for (std::size_t i = 0; i < m.size();) {
        // Doubled brackets are tested before single ones, or they would be read as script marks.
        if ((startsWith(m, i, "[[") || startsWith(m, i, "]]"))) {
            tex += std::string("\\") + m[i];
            i += 2;
        } else if (m[i] == ']' && open == 0) {
            tex += "^{", open = ']', ++i;
        } else if (m[i] == '[' && open == 0) {
            tex += "_{", open = '[', ++i;
        } else if ((m[i] == '[' && open == ']') || (m[i] == ']' && open == '[')) {
            tex += "}", open = 0, ++i;
        } else if (m[i] == '_') {
            tex += "\\ ", ++i;
        } else if (startsWith(m, i, ">=") || startsWith(m, i, "<=")) {
            // The blank ends the command name; without it a letter after the sign would join the
            // name.
            tex += m[i] == '>' ? "\\ge " : "\\le ";
            i += 2;
        } else if (m[i] == '`' && i + 1 < m.size()) {
            std::size_t j = i + 1;
            // Moves j over the letter, which takes one byte or, for the Cyrillic ones, two.
            nextChar(m, j);
            const char32_t sign = signOfLetter(m.substr(i + 1, j - i - 1));
            if (sign != 0) appendUtf8(tex, sign);
            else tex += m.substr(i, j - i);
            i = j;
        } else if (m[i] == '<' || m[i] == '>' || m[i] == '&') {
            // The result is placed in HTML, and htmlToMarkup decodes entities inside a formula
            // before it reads the TeX.
            tex += m[i] == '<' ? "&lt;" : m[i] == '>' ? "&gt;" : "&amp;";
            ++i;
        } else {
            tex += m[i++];
        }
    }
    // Closes a script left open, so that the braces of the surrounding \frac stay balanced.
    if (open != 0) tex += "}";
    return tex;
}

} // namespace


std::string markupFromHtml(std::string_view html, HtmlRules rules)
{
    MarkupWriter w(rules);
    htmlToMarkup(html, w);
    return w.finish();
}

std::string plainFromHtml(std::string_view html)
{
    std::string out;
    bool space = false;
    auto put = [&](char32_t c) {
        if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == 0xA0) {
            // A blank is remembered only after some text and written only before more, so the ends
            // come out bare: " 3,&nbsp; 5 " gives "3, 5".
            space = !out.empty();
            return;
        }
        if (space) out += ' ';
        space = false;
        appendUtf8(out, c);
    };
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<' && i + 1 < html.size() &&
            (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' || html[i + 1] == '!')) {
            const auto end = html.find('>', i);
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
        put(nextChar(html, i));
    }
    return out;
}

std::string htmlFromMarkup(std::string_view m)
{
    std::string html;
    char open = 0;
    for (std::size_t i = 0; i < m.size();) {
        const char c = m[i];
        if (startsWith(m, i, "[[") || startsWith(m, i, "]]")) {
            html += c;
            i += 2;
        } else if (c == ']' && open == 0) {
            html += "<sup>", open = ']', ++i;
        } else if (c == '[' && open == 0) {
            html += "<sub>", open = '[', ++i;
        } else if ((c == '[' && open == ']') || (c == ']' && open == '[')) {
            html += open == ']' ? "</sup>" : "</sub>", open = 0, ++i;
        } else if (c == '{') {
            const auto close = m.find('}', i);
            const auto bar = m.find('\\', i);
            // Only a brace with a backslash before the next closing brace is a fraction: {1\2} has
            // its bar at 2 and its close at 4 and gives \(\frac{1}{2}\). Otherwise the brace is
            // copied as a character.
            if (close != std::string_view::npos && bar != std::string_view::npos && bar < close) {
                html += "\\(\\frac{" + texOfPart(m.substr(i + 1, bar - i - 1)) + "}{" +
                        texOfPart(m.substr(bar + 1, close - bar - 1)) + "}\\)";
                i = close + 1;
            } else {
                html += c, ++i;
            }
        } else if (c == '`' && i + 1 < m.size()) {
            std::size_t j = i + 1;
            nextChar(m, j);
            const char32_t sign = signOfLetter(m.substr(i + 1, j - i - 1));
            if (sign != 0) appendUtf8(html, sign);
            else html += m.substr(i, j - i);
            i = j;
        } else if (startsWith(m, i, ">=") || startsWith(m, i, "<=")) {
            html += c == '>' ? "≥" : "≤";
            i += 2;
        } else if (c == '_') {
            html += "&nbsp;", ++i;
        } else if (startsWith(m, i, kBreak)) {
            html += "<br>";
            i += kBreak.size();
        } else if (c == '<' || c == '>' || c == '&') {
            html += c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;";
            ++i;
        } else {
            // Copying single bytes keeps longer characters whole, because the one-byte marks
            // tested above are ASCII and do not occur inside a UTF-8 sequence. Root marks pass
            // through here unchanged too.
            html += c, ++i;
        }
    }
    if (open != 0) html += open == ']' ? "</sup>" : "</sub>";
    return html;
}

} // namespace kit
