/*
 * Reads a mark-up text once from left to right and writes what it draws as HTML, TeX or plain
 * text. Walker knows the syntax and reports each construct to a Sink, whose subclasses know the
 * output forms. Fractions, systems, roots and integrals reach the sink as raw mark-up, and the
 * sink runs a new Walker over each part through of(), one depth further in. HtmlSink gives these
 * constructs to TexSink, so whatever lies inside a formula comes out as TeX.
 */
#include "kit/markup_html.h"
#include "core/cp1251.h"
#include "kit/markup_signs.h"

namespace kit {
namespace {

using cp1251::appendUtf8;

// The styles in force at one point of the text. Comparing two of them lets HtmlSink write tags
// where something changed and nowhere else.
struct Style {
    bool bold = false, italic = false, underline = false;
    bool operator==(const Style&) const = default;
};

// What a mark-up text draws, one construct at a time.
class Sink {
public:
    // Set by of() to one more than its own depth before the Walker starts; group and rootAt read
    // it to stop opening further parts.
    int depth = 0; // how deep in other parts this part lies
    virtual ~Sink() = default;
    virtual void text(char32_t c) = 0;
    virtual void space() = 0;
    virtual void hardBlank() = 0;
    virtual void lineBreak() = 0;
    // Does nothing by default, so TexSink drops bold, italic and underline.
    virtual void style(const Style&) {}
    virtual void openScript(bool superscript) = 0;
    virtual void closeScript() = 0;
    // The parts here and in the next three are views into the walked text, still in mark-up: a
    // sink has to walk them itself before it writes them.
    virtual void fraction(std::string_view upper, std::string_view lower) = 0;
    virtual void system(std::string_view upper, std::string_view lower) = 0;
    virtual void root(char32_t degree, std::string_view radicand) = 0;
    virtual void integral(std::string_view upper, std::string_view lower) = 0;
    virtual void overline(char32_t c) { text(c); }
};

bool plainAt(std::string_view m, std::size_t i, char c) { return i < m.size() && m[i] == c && (i == 0 || m[i - 1] != '`'); }

// The first plain c at or after `from`, escapes and literal brackets passed over.
std::size_t findPlain(std::string_view m, std::size_t from, std::string_view chars)
{
    // Compares bytes. The marks looked for are ASCII, so they can't match inside a longer UTF-8
    // character, and after an escape it is enough to skip the letter's first byte.
    for (std::size_t i = from; i < m.size(); ++i) {
        if (m[i] == '`') {
            ++i;
            continue;
        }
        if (chars.find(m[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

// Reads mark-up the way the renderer lays it out and tells the sink.
class Walker {
public:
    Walker(std::string_view m, Sink& sink) : m_(m), sink_(sink) {}

    // Parts of parts deeper than this are their characters (the layout never nests so far).
    static constexpr int kDeepest = 8;

    void run()
    {
        // Every step returns an index beyond the one it got, which is what ends this loop.
        for (std::size_t i = 0; i < m_.size();) i = step(i);
        // A script or style still open at the end is closed here, so the output stays balanced
        // even for a part of a formula: "x]2" gives x<sup>2</sup>.
        if (script_) sink_.closeScript();
        sink_.style(Style{});
    }

private:
    std::size_t step(std::size_t i)
    {
        const char b = m_[i];
        // A doubled bracket draws one bracket, so this has to be tested before the single bracket
        // that opens or closes a script.
        if ((b == '[' || b == ']') && i + 1 < m_.size() && m_[i + 1] == b) {
            sink_.text(static_cast<char32_t>(b));
            return i + 2;
        }
        if (b == '[' || b == ']') {
            scriptBracket(b);
            return i + 1;
        }
        // A letter with no sign in the table draws itself, which is how "`{" gives a plain brace
        // while "`a" gives α. An accent at the very end has no letter and falls through to be
        // drawn as it is.
        if (b == '`' && i + 1 < m_.size()) {
            const std::string_view letter = escapeLetterAt(m_, i + 1);
            const char32_t sign = signOfEscape(letter);
            std::size_t k = i + 1;
            sink_.text(sign ? sign : nextCodePoint(m_, k));
            return i + 1 + letter.size();
        }
        if ((b == '>' || b == '<') && i + 1 < m_.size() && m_[i + 1] == '=') {
            sink_.text(b == '>' ? U'≥' : U'≤');
            return i + 2;
        }
        if (b == '{') return group(i);
        if (b == '#') return rootAt(i);
        if (b == '$' && i + 1 < m_.size() && m_[i + 1] == ']') return integralAt(i);
        if (b == '~') return i + 1;
        if (b == ' ' || b == '_') {
            // A blank ends the running styles before it is drawn, so "¤one two" makes just the
            // first word bold. An open script is not touched and runs on.
            style_ = Style{};
            sink_.style(style_);
            if (b == ' ') sink_.space();
            else sink_.hardBlank();
            return i + 1;
        }
        std::size_t next = i;
        const char32_t c = nextCodePoint(m_, next);
        switch (c) {
        // The three style marks are switches and leave the switch statement to report the new
        // style below; the other cases return by themselves.
        case U'¤': style_.bold = !style_.bold; break;
        case U'џ': style_.italic = !style_.italic; break;
        case U'ў': style_.underline = !style_.underline; break;
        case U'¶': sink_.lineBreak(); return next;
        case U'Ў':
            if (next < m_.size()) {
                std::size_t after = next;
                // The character under the line is taken as it stands, even when it would be a mark
                // elsewhere.
                sink_.overline(nextCodePoint(m_, after));
                return after;
            }
            return next;
        case U'™':
        case U'ќ': return next;
        default: sink_.text(c); return next;
        }
        sink_.style(style_);
        return next;
    }

    void scriptBracket(char b)
    {
        // The first bracket decides the kind: "[2]" is a subscript, "]2[" a superscript. The
        // opposite bracket closes it, and a repeated one of the same kind is ignored, so scripts
        // don't nest.
        if (!script_) {
            script_ = b;
            sink_.openScript(b == ']');
        } else if ((script_ == '[' && b == ']') || (script_ == ']' && b == '[')) {
            script_ = 0;
            sink_.closeScript();
        }
    }

    // {a\b} a fraction, {a^b} a system; a group without either is text.
    std::size_t group(std::size_t i)
    {
        if (depth() > kDeepest) {
            sink_.text(U'{');
            return i + 1;
        }
        const std::size_t close = findPlain(m_, i + 1, "}");
        // The text is cut at the closing brace but not at its start, so sep counts from the same
        // origin as close. In "{1\2}" close is 4 and sep is 2, giving the parts "1" and "2". The
        // first separator decides the kind; later ones stay in the second part.
        const std::size_t sep = close == std::string_view::npos ? close : findPlain(m_.substr(0, close), i + 1, "\\^");
        // Without an end or a separator only the brace is drawn, and the walk goes on with the
        // character after it.
        if (close == std::string_view::npos || sep == std::string_view::npos) {
            sink_.text(U'{');
            return i + 1;
        }
        const std::string_view a = m_.substr(i + 1, sep - i - 1), b = m_.substr(sep + 1, close - sep - 1);
        if (m_[sep] == '^') sink_.system(a, b);
        else sink_.fraction(a, b);
        return close + 1;
    }

    // Reads a root written as #, one character for the degree, the radicand and a closing #. In
    // "#3x#" the degree is 3 and the radicand "x". A mark with nothing after it, or one too deep,
    // draws nothing; one that is never closed draws itself.
    std::size_t rootAt(std::size_t i)
    {
        if (i + 1 >= m_.size() || depth() > kDeepest) return i + 1;
        std::size_t k = i + 1;
        const char32_t degree = nextCodePoint(m_, k);
        const std::size_t close = findPlain(m_, k, "#");
        if (close == std::string_view::npos) {
            sink_.text(U'#');
            return i + 1;
        }
        sink_.root(degree, m_.substr(k, close - k));
        return close + 1;
    }

    // $]b[~[a]: the integral from a to b.
    std::size_t integralAt(std::size_t i)
    {
        std::size_t k = i + 2;
        const std::size_t upperEnd = findPlain(m_, k, "[");
        if (upperEnd == std::string_view::npos) {
            sink_.text(U'∫');
            return i + 2;
        }
        const std::string_view upper = m_.substr(k, upperEnd - k);
        k = upperEnd + 1;
        if (k < m_.size() && m_[k] == '~') ++k;
        std::string_view lower;
        // The lower limit is optional. A doubled bracket here is a literal one, so it starts no
        // limit, and the walk resumes right after the upper limit.
        if (plainAt(m_, k, '[') && !(k + 1 < m_.size() && m_[k + 1] == '[')) {
            const std::size_t lowerEnd = findPlain(m_, k + 1, "]");
            if (lowerEnd != std::string_view::npos) {
                lower = m_.substr(k + 1, lowerEnd - k - 1);
                k = lowerEnd + 1;
            }
        }
        sink_.integral(upper, lower);
        return k;
    }

    int depth() const { return sink_.depth; }

    std::string_view m_;
    Sink& sink_;
    // Zero outside a script, otherwise the bracket that opened it.
    char script_ = 0;
    Style style_;
};

void escapeHtml(std::string& out, char32_t c)
{
    if (c == U'<') out += "&lt;";
    else if (c == U'>') out += "&gt;";
    else if (c == U'&') out += "&amp;";
    else appendUtf8(out, c);
}

// A part of a formula as TeX (inside HTML, so its < > & are entities).
class TexSink : public Sink {
public:
    std::string out;

    void text(char32_t c) override
    {
        // Characters with a meaning in TeX are escaped or named. The blank after a command such as
        // \sim ends its name, so a letter that follows isn't read as part of it.
        switch (c) {
        case U'{': case U'}': case U'%': case U'$': case U'#': case U'&': case U'_':
            out += '\\';
            escapeHtml(out, c);
            return;
        case U'\\': out += "\\backslash "; return;
        case U'^': out += "\\hat{}"; return;
        case U'~': out += "\\sim "; return;
        case U'≥': out += "\\ge "; return;
        case U'≤': out += "\\le "; return;
        default: escapeHtml(out, c);
        }
    }
    void space() override { out += ' '; }
    void hardBlank() override { out += "\\ "; }
    void lineBreak() override { out += ' '; }
    void openScript(bool superscript) override { out += superscript ? "^{" : "_{"; }
    void closeScript() override { out += '}'; }
    void fraction(std::string_view a, std::string_view b) override { out += "\\frac{" + of(a) + "}{" + of(b) + "}"; }
    void system(std::string_view a, std::string_view b) override
    {
        out += "\\begin{cases}" + of(a) + "\\\\" + of(b) + "\\end{cases}";
    }
    void root(char32_t degree, std::string_view r) override
    {
        out += "\\sqrt";
        // A square root is written without its degree: "#2x#" gives \sqrt{x}, "#3x#" gives
        // \sqrt[3]{x}.
        if (degree != U'2') {
            out += '[';
            appendUtf8(out, degree);
            out += ']';
        }
        out += "{" + of(r) + "}";
    }
    void integral(std::string_view upper, std::string_view lower) override
    {
        out += "\\int";
        if (!lower.empty()) out += "_{" + of(lower) + "}";
        if (!upper.empty()) out += "^{" + of(upper) + "}";
    }

    std::string of(std::string_view m) const
    {
        // A fresh sink keeps the part's script state apart from the surrounding text, so its
        // braces close before the caller adds its own.
        TexSink s;
        s.depth = depth + 1;
        Walker(m, s).run();
        return s.out;
    }
};

class HtmlSink : public Sink {
public:
    std::string out;

    void text(char32_t c) override { escapeHtml(out, c); }
    void space() override { out += ' '; }
    void hardBlank() override { out += "&nbsp;"; }
    void lineBreak() override { out += "<br>"; }
    void style(const Style& s) override
    {
        // Tags close in the reverse of the order they open in, and whatever stays on is opened
        // again, so they nest properly: adding italic to bold writes </b><b><i>.
        if (s == shown_) return;
        if (shown_.underline) out += "</u>";
        if (shown_.italic) out += "</i>";
        if (shown_.bold) out += "</b>";
        if (s.bold) out += "<b>";
        if (s.italic) out += "<i>";
        if (s.underline) out += "<u>";
        shown_ = s;
    }
    void openScript(bool superscript) override
    {
        // Kept because closeScript isn't told which kind it ends.
        superscript_ = superscript;
        out += superscript ? "<sup>" : "<sub>";
    }
    void closeScript() override { out += superscript_ ? "</sup>" : "</sub>"; }
    void fraction(std::string_view a, std::string_view b) override { formula("\\frac{" + TexSink().of(a) + "}{" + TexSink().of(b) + "}"); }
    void system(std::string_view a, std::string_view b) override
    {
        formula("\\begin{cases}" + TexSink().of(a) + "\\\\" + TexSink().of(b) + "\\end{cases}");
    }
    void root(char32_t degree, std::string_view r) override
    {
        TexSink t;
        t.root(degree, r);
        formula(t.out);
    }
    void integral(std::string_view upper, std::string_view lower) override
    {
        TexSink t;
        t.integral(upper, lower);
        formula(t.out);
    }
    void overline(char32_t c) override
    {
        out += "<span style=\"text-decoration: overline\">";
        escapeHtml(out, c);
        out += "</span>";
    }

private:
    void formula(const std::string& tex) { out += "\\(" + tex + "\\)"; }

    // The style whose tags are open in out at this moment.
    Style shown_;
    bool superscript_ = false;
};

class PlainSink : public Sink {
public:
    std::string out;
    // Once set it stays set. Signs, blanks and line breaks leave it alone.
    bool formatted = false;

    void text(char32_t c) override { appendUtf8(out, c); }
    void space() override { out += ' '; }
    void hardBlank() override { out += ' '; }
    void lineBreak() override { out += ' '; }
    // Also called with an empty style at blanks and at the end of the text, so the call by itself
    // proves no formatting.
    void style(const Style& s) override { formatted = formatted || s.bold || s.italic || s.underline; }
    void openScript(bool) override { formatted = true; }
    void closeScript() override {}
    void fraction(std::string_view a, std::string_view b) override
    {
        formatted = true;
        out += of(a) + "/" + of(b);
    }
    void system(std::string_view a, std::string_view b) override
    {
        formatted = true;
        out += of(a) + "; " + of(b);
    }
    void root(char32_t degree, std::string_view r) override
    {
        formatted = true;
        if (degree != U'2') appendUtf8(out, degree);
        out += "√(" + of(r) + ")";
    }
    void integral(std::string_view upper, std::string_view lower) override
    {
        formatted = true;
        out += "∫(" + of(lower) + ".." + of(upper) + ")";
    }
    void overline(char32_t c) override
    {
        formatted = true;
        text(c);
    }

    // The inner sink's formatted flag is not carried over; the callers have set their own already.
    std::string of(std::string_view m) const
    {
        PlainSink s;
        s.depth = depth + 1;
        Walker(m, s).run();
        return s.out;
    }
};

} // namespace

std::string htmlFromMarkup(std::string_view markup)
{
    HtmlSink sink;
    Walker(markup, sink).run();
    return sink.out;
}

std::string plainFromMarkup(std::string_view markup)
{
    PlainSink sink;
    Walker(markup, sink).run();
    return sink.out;
}

bool markupIsFormatted(std::string_view markup)
{
    PlainSink sink;
    Walker(markup, sink).run();
    return sink.formatted;
}

// Works byte by byte, since the four characters are ASCII and other bytes pass unchanged. An
// apostrophe is not escaped, so an attribute's value has to stand in double quotes.
std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

} // namespace kit
