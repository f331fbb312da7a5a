/*
 * Turns Markdown into HTML in two passes: Blocks cuts the input into lines and decides what each
 * group of lines is, and Inline turns the text inside one block into escaped HTML. Each block
 * handler takes the index of its first line, appends to one output string and returns the index of
 * the next unread line, so control moves forward through the line list. List items are handled one
 * line at a time, with the open list remembered between them. Lines and inline text are views into
 * memory held elsewhere, so that memory has to outlive the object reading it. Markup that does not
 * parse is written out as ordinary characters, and no error is reported.
 */
#include "kit/markdown_html.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kit {
namespace {

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void escapeHtml(std::string& out, char c)
{
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
}

bool isPunct(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }
// Bytes from 0x80 up count as word bytes, so an underscore next to a non-ASCII UTF-8 letter is
// treated as being inside a word. The casts matter because the cctype functions are undefined for
// negative char values.
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80); }

// An HTML tag, a comment or an entity written inline at s[i]: its length, or 0.
std::size_t inlineHtml(std::string_view s, std::size_t i)
{
    if (s[i] == '&') {
        // The name may have at most 11 letters, digits or # signs. For "&amp;" k stops at the
        // semicolon, 4 bytes on, and the length is 5; for "& b" k never moves and the result is 0,
        // so the sign gets escaped.
        std::size_t k = i + 1;
        while (k < s.size() && k - i < 12 && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '#')) ++k;
        return k < s.size() && s[k] == ';' && k > i + 1 ? k - i + 1 : 0;
    }
    if (s[i] != '<' || i + 1 >= s.size()) return 0;
    const char n = s[i + 1];
    // A tag needs a letter, / or ! straight after the sign, so the one in "a < b" stays text and
    // is escaped.
    if (!(std::isalpha(static_cast<unsigned char>(n)) || n == '/' || n == '!')) return 0;
    const auto end = s.find('>', i);
    return end == std::string_view::npos ? 0 : end - i + 1;
}

// How far a code span or a link is looked for, and how deep emphasis and
// links nest: a paragraph of stray signs costs no more than its length.
constexpr std::size_t kReach = 4096;
// Emphasis and links share this limit because both call run again for their inner text. At the
// limit their signs come out as plain characters, which bounds the recursion.
constexpr int kDeepest = 8;

class Inline {
public:
    explicit Inline(std::string_view s) : s_(s) {}

    // Output is appended to out_, which is never cleared, so an object serves for one call.
    std::string html()
    {
        run(0, s_.size());
        return out_;
    }

private:
    // The closing run of `count` delimiters `d` after `from`, or npos. The
    // last search is kept: openers come in order, and one that found no
    // closing answers for every later opener within its reach.
    std::size_t closing(char d, std::size_t count, std::size_t from, std::size_t to)
    {
        // One slot for each delimiter: * is 0, ** is 1, _ is 2 and __ is 3.
        Memo& m = memo_[(d == '_' ? 2 : 0) + (count == 2 ? 1 : 0)];
        if (m.searched && from >= m.from) {
            // The remembered closing is the first one after an earlier start, so if it lies past
            // `to` there is none inside the range either.
            if (m.found != std::string_view::npos && m.found >= from) return m.found + count <= to ? m.found : std::string_view::npos;
            // In "*a *b *c" the first opener scans 1 to 8 and finds nothing, so the opener at 3
            // gets its answer here without a scan. A failure says nothing about text past m.to,
            // hence the check on `to`.
            if (m.found == std::string_view::npos && to <= m.to) return std::string_view::npos;
        }
        m = Memo{true, from, to, scanClosing(d, count, from, to)};
        return m.found;
    }

    std::size_t scanClosing(char d, std::size_t count, std::size_t from, std::size_t to) const
    {
        for (std::size_t k = from; k + count <= to; ++k) {
            // An escaped character can't close anything, so it is stepped over together with its
            // backslash.
            if (s_[k] == '\\') {
                ++k;
                continue;
            }
            // Delimiters inside a code span don't count: in "*a `*` b*" the scan jumps from 3 to 5
            // and closes at 8.
            if (s_[k] == '`') {
                const auto close = s_.find('`', k + 1);
                if (close != std::string_view::npos && close < to) k = close;
                continue;
            }
            if (s_.compare(k, count, std::string(count, d)) != 0) continue;
            if (k == from || s_[k - 1] == ' ') continue;
            const bool longer = k + count < to && s_[k + count] == d;
            if (longer && count == 1) {
                k += 1;
                continue;
            }
            // An underscore inside a word does not close: in "_snake_case_" the one at 6 is passed
            // over and the one at 11 is taken.
            if (d == '_' && k + count < to && isWordByte(s_[k + count])) continue;
            return k;
        }
        return std::string_view::npos;
    }

    // On success writes the element and moves i past the closing delimiter; on failure leaves i
    // and out_ untouched, so run can try the next reading. code and link keep the same contract.
    bool emphasis(std::size_t& i, std::size_t to)
    {
        const char d = s_[i];
        if ((d != '*' && d != '_') || depth_ >= kDeepest) return false;
        if (d == '_' && i > 0 && isWordByte(s_[i - 1])) return false;
        const std::size_t count = i + 1 < to && s_[i + 1] == d ? 2 : 1;
        // An opener must touch its text, which keeps the star in "2 * 3" literal.
        if (i + count >= to || s_[i + count] == ' ') return false;
        const std::size_t close = closing(d, count, i + count, to);
        if (close == std::string_view::npos) return false;
        const char* tag = count == 2 ? "strong" : "em";
        out_ += std::string("<") + tag + ">";
        ++depth_;
        run(i + count, close);
        --depth_;
        out_ += std::string("</") + tag + ">";
        i = close + count;
        return true;
    }

    bool code(std::size_t& i, std::size_t to)
    {
        if (s_[i] != '`') return false;
        std::size_t ticks = 0;
        while (i + ticks < to && s_[i + ticks] == '`') ++ticks;
        // The view starts at 0, not at i, so the position found is valid in s_ as it stands. With
        // no closing run of the same length, run writes one backtick and tries again from the
        // next: "``a`" gives a literal backtick and then a span.
        const auto close = s_.substr(0, std::min(to, i + ticks + kReach)).find(std::string(ticks, '`'), i + ticks);
        if (close == std::string_view::npos) return false;
        out_ += "<code>";
        for (char c : trimmed(s_.substr(i + ticks, close - i - ticks))) escapeHtml(out_, c);
        out_ += "</code>";
        i = close + ticks;
        return true;
    }

    // [text](address) shows its text; ![words](address) is a picture.
    bool link(std::size_t& i, std::size_t to)
    {
        const bool picture = s_[i] == '!' && i + 1 < to && s_[i + 1] == '[';
        const std::size_t open = picture ? i + 1 : i;
        if (s_[open] != '[' || depth_ >= kDeepest) return false;
        const std::string_view reach = s_.substr(0, std::min(to, open + kReach));
        const auto close = reach.find(']', open);
        if (close == std::string_view::npos || close + 1 >= reach.size() || s_[close + 1] != '(') return false;
        const auto end = reach.find(')', close);
        if (end == std::string_view::npos) return false;
        if (picture) {
            std::string address(trimmed(s_.substr(close + 2, end - close - 2)));
            // Only the part before the first space is the address; a title after it is dropped.
            if (const auto blank = address.find(' '); blank != std::string::npos) address.resize(blank);
            out_ += "<img src=\"" + address + "\">";
        } else {
            ++depth_;
            run(open + 1, close);
            --depth_;
        }
        i = end + 1;
        return true;
    }

    void run(std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to;) {
            const char c = s_[i];
            // This comes before the other readings, so an escaped * or backtick never opens
            // anything. A backslash before a letter is kept as text.
            if (c == '\\' && i + 1 < to && isPunct(s_[i + 1])) {
                escapeHtml(out_, s_[i + 1]);
                i += 2;
                continue;
            }
            if (code(i, to) || emphasis(i, to) || link(i, to)) continue;
            // inlineHtml looks through the whole text, so its length is checked against `to`;
            // otherwise a tag could run past the end of the enclosing emphasis or link.
            if (const std::size_t n = inlineHtml(s_, i); n > 0 && i + n <= to) {
                out_.append(s_.substr(i, n));
                i += n;
                continue;
            }
            escapeHtml(out_, c);
            ++i;
        }
    }

    // The result of one scan: the range it covered and where it found the closing, or npos.
    struct Memo {
        bool searched = false;
        std::size_t from = 0, to = 0, found = std::string_view::npos;
    };

    std::string_view s_;
    std::string out_;
    int depth_ = 0;
    Memo memo_[4];
};

std::string inlineHtmlOf(std::string_view text) { return Inline(text).html(); }

// "- item", "* item", "+ item" or "3. item": the item's text, or npos.
std::size_t listItemStart(std::string_view line, bool* ordered)
{
    const std::string_view t = trimmed(line);
    const std::size_t lead = std::min(line.find_first_not_of(" \t"), line.size());
    if (t.size() >= 2 && (t[0] == '-' || t[0] == '*' || t[0] == '+') && t[1] == ' ') {
        *ordered = false;
        // The offset counts in the untrimmed line, so the leading blanks are added back: "  3. x"
        // gives 2 + 1 + 2 = 5.
        return lead + 2;
    }
    std::size_t k = 0;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
    if (k > 0 && k + 1 < t.size() && t[k] == '.' && t[k + 1] == ' ') {
        *ordered = true;
        return lead + k + 2;
    }
    return std::string_view::npos;
}

// Spaces may stand between the marks, so "- - -" is a rule as well as "---".
bool isRule(std::string_view line)
{
    std::string_view t = trimmed(line);
    if (t.size() < 3) return false;
    const char c = t[0];
    if (c != '-' && c != '*' && c != '_') return false;
    int marks = 0;
    for (char k : t) {
        if (k == c) ++marks;
        else if (k != ' ') return false;
    }
    return marks >= 3;
}

// Returns 1 to 6, or 0 when the line is no heading: "## a" gives 2, "#a" and seven signs give 0,
// and a lone "#" is an empty heading of level 1.
int headingLevel(std::string_view line)
{
    int level = 0;
    while (level < static_cast<int>(line.size()) && line[static_cast<std::size_t>(level)] == '#') ++level;
    if (level < 1 || level > 6) return 0;
    if (static_cast<std::size_t>(level) < line.size() && line[static_cast<std::size_t>(level)] != ' ') return 0;
    return level;
}

class Blocks {
public:
    explicit Blocks(std::string_view md)
    {
        // The test is <= so that empty input still gives one empty line, and a final newline gives
        // an empty last line.
        for (std::size_t at = 0; at <= md.size();) {
            auto end = md.find('\n', at);
            if (end == std::string_view::npos) end = md.size();
            std::string_view line = md.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            at = end + 1;
        }
    }

    std::string html()
    {
        // Each handler consumes at least one line, which is what ends this loop. A list still open
        // at the end of the input is closed afterwards.
        for (std::size_t i = 0; i < lines_.size();) i = block(i);
        closeList();
        return out_;
    }

private:
    void closeList()
    {
        if (list_.empty()) return;
        out_ += "</" + list_ + ">";
        list_.clear();
    }

    std::size_t block(std::size_t i)
    {
        const std::string_view line = lines_[i];
        if (isBlank(line)) {
            closeList();
            return i + 1;
        }
        if (trimmed(line).substr(0, 3) == "```" || trimmed(line).substr(0, 3) == "~~~") return fence(i);
        // Tested before headings, rules and list items, so an indented "# a" is shown as code.
        if (line.substr(0, 4) == "    " || (!line.empty() && line[0] == '\t')) return indentedCode(i);
        if (const int level = headingLevel(trimmed(line)); level > 0) {
            closeList();
            std::string_view text = trimmed(trimmed(line).substr(static_cast<std::size_t>(level)));
            while (!text.empty() && text.back() == '#') text.remove_suffix(1);
            const std::string h = "h" + std::to_string(level);
            out_ += "<" + h + ">" + inlineHtmlOf(trimmed(text)) + "</" + h + ">";
            return i + 1;
        }
        // Has to come before the list test, because "* * *" also looks like an item.
        if (isRule(line)) {
            closeList();
            out_ += "<hr>";
            return i + 1;
        }
        bool ordered = false;
        if (const std::size_t start = listItemStart(line, &ordered); start != std::string_view::npos) {
            const std::string kind = ordered ? "ol" : "ul";
            // Items of the same kind join the open list; a change between bullets and numbers
            // closes it and starts another.
            if (list_ != kind) {
                closeList();
                list_ = kind;
                out_ += "<" + kind + ">";
            }
            out_ += "<li>" + inlineHtmlOf(trimmed(line.substr(start))) + "</li>";
            return i + 1;
        }
        closeList();
        return paragraph(i);
    }

    std::size_t fence(std::size_t i)
    {
        const std::string marks(trimmed(lines_[i]).substr(0, 3));
        std::string code;
        std::size_t k = i + 1;
        // Only the same three marks end the block, so ~~~ inside a ``` block is content. Without a
        // closing line the block runs to the end of the input, and the returned index past the end
        // stops the loop in html.
        for (; k < lines_.size() && trimmed(lines_[k]).substr(0, 3) != marks; ++k) {
            for (char c : lines_[k]) escapeHtml(code, c);
            code += '\n';
        }
        out_ += "<pre>" + code + "</pre>";
        return k + 1;
    }

    std::size_t indentedCode(std::size_t i)
    {
        std::string code;
        std::size_t k = i;
        for (; k < lines_.size() && (lines_[k].substr(0, 4) == "    " || (!lines_[k].empty() && lines_[k][0] == '\t'));
             ++k) {
            const std::string_view body = lines_[k][0] == '\t' ? lines_[k].substr(1) : lines_[k].substr(4);
            for (char c : body) escapeHtml(code, c);
            code += '\n';
        }
        out_ += "<pre>" + code + "</pre>";
        // Line k has not been consumed, so block gets to judge it.
        return k;
    }

    // Lines up to a blank one; a line ending in two blanks breaks, a line
    // of = or - under it makes it a heading.
    std::size_t paragraph(std::size_t i)
    {
        std::string text;
        std::size_t k = i;
        for (; k < lines_.size() && !isBlank(lines_[k]); ++k) {
            const std::string_view line = lines_[k];
            const std::string_view t = trimmed(line);
            // The k > i tests make sure the first line is always taken, so the returned index
            // moves on.
            if (k > i && (headingLevel(t) > 0 || t.substr(0, 3) == "```")) break;
            bool ordered = false;
            if (k > i && listItemStart(line, &ordered) != std::string_view::npos) break;
            if (k > i && !t.empty() && t.find_first_not_of(t[0]) == std::string_view::npos && (t[0] == '=' || t[0] == '-')) {
                const std::string h = t[0] == '=' ? "h1" : "h2";
                out_ += "<" + h + ">" + inlineHtmlOf(trimmed(text)) + "</" + h + ">";
                return k + 1;
            }
            std::string_view body = t;
            if (!body.empty() && body[0] == '>') body = trimmed(body.substr(1));
            // Looks at the untrimmed line, since trimming has already removed the two blanks from
            // t.
            const bool hardBreak = line.size() >= 2 && line.substr(line.size() - 2) == "  ";
            text += inlineHtmlOf(body);
            text += hardBreak ? "<br>" : "\n";
        }
        out_ += "<p>" + text + "</p>";
        return k;
    }

    std::vector<std::string_view> lines_;
    std::string out_;
    // The tag name of the open list, "ul" or "ol", or empty when none is open.
    std::string list_;
};

} // namespace

std::string htmlFromMarkdown(std::string_view markdown) { return Blocks(markdown).html(); }

} // namespace kit
