/*
 * Reads a Moodle XML quiz into a QuizFile and turns pictures into BMP bytes. readMoodleXml goes
 * through the children of <quiz>, readNode builds a small tree of each, and readQuestion picks a
 * reader by the question's type. A reader ends in one of two ways: it sets q.task, or it leaves it
 * unset, mostly with the reason in q.skipped, and what the conversion changes goes to q.notes. A
 * QuizFault is different: it makes the whole reading return false.
 */
#include "kit/moodle_xml_qt.h"
#include "kit/base64.h"
#include "kit/markup_html.h"
#include "kit/quiz_markup.h"

#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kit {
namespace {

// One element of the file, read whole: a question is small enough. The
// content of a <text> is HTML: elements written inside it without CDATA
// are kept in its text as the tags they are.
struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    // For a <text> this is HTML; for other elements it is their own character data without that of
    // their children.
    std::string text;
    std::vector<Node> children;
    // Where the reader stood after the start tag and after the end tag.
    int line = 0, lastLine = 0;

    // The first direct child of that name, or nullptr. The pointer leads into children, so it
    // holds only while that vector is unchanged.
    const Node* child(std::string_view n) const
    {
        for (const auto& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    // Direct children in the file's order, which readChoice, readOrdering and others rely on to
    // number or order the answers.
    std::vector<const Node*> all(std::string_view n) const
    {
        std::vector<const Node*> found;
        for (const auto& c : children)
            if (c.name == n) found.push_back(&c);
        return found;
    }
    // The text of <n><text>...</text></n>, or of <n> itself.
    std::string textOf(std::string_view n) const
    {
        const Node* c = child(n);
        if (!c) return {};
        const Node* t = c->child("text");
        return t ? t->text : c->text;
    }
    std::string attribute(const std::string& n) const
    {
        const auto it = attributes.find(n);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Bounds the recursion of readNode and readInline, and with it that of filesIn, so a file nested
// without end can't exhaust the stack.
constexpr int kMaxDepth = 32;

std::string utf8(QStringView s) { return s.toString().toStdString(); }

// The pieces of a <text>: character data, CDATA sections and the tags of
// elements written inside it.
struct TextPieces {
    // Both forms are collected side by side, because whether an element follows is known only at
    // the end of the <text>. The XML reader has already turned &lt;b&gt; into <b>: alone, that is
    // HTML and raw keeps it; next to real elements it was meant as text, and escaped turns it back
    // into &lt;b&gt;.
    std::string raw;     // as HTML, when the text holds no elements
    std::string escaped; // as HTML, when it does: its character data is text
    bool elements = false;

    void characters(const std::string& s, bool cdata)
    {
        raw += s;
        // A CDATA section is HTML source in both cases, so it is never escaped.
        escaped += cdata ? s : xmlEscaped(s);
    }
    void tag(const std::string& s)
    {
        elements = true;
        raw += s;
        escaped += s;
    }
};

bool tooDeep(QXmlStreamReader& xml, int depth, QuizFault* fault)
{
    // Called on a start tag before descending into it, so the fault names the line of the element
    // that is too deep.
    if (depth < kMaxDepth) return false;
    *fault = {static_cast<int>(xml.lineNumber()), "elements nested deeper than a quiz file has them"};
    return true;
}

// Expects the reader on a start tag and leaves it on the matching end tag. The tags are written
// out again as text, with the attribute values escaped anew because the reader has decoded them.
bool readInline(QXmlStreamReader& xml, TextPieces& pieces, int depth, QuizFault* fault)
{
    std::string open = "<" + utf8(xml.name());
    for (const auto& a : xml.attributes()) open += " " + utf8(a.name()) + "=\"" + xmlEscaped(utf8(a.value())) + "\"";
    pieces.tag(open + ">");
    // Made before reading on, since xml.name() changes with the next token.
    const std::string close = "</" + utf8(xml.name()) + ">";
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (tooDeep(xml, depth, fault) || !readInline(xml, pieces, depth + 1, fault)) return false;
        } else if (token == QXmlStreamReader::Characters) {
            pieces.characters(utf8(xml.text()), xml.isCDATA());
        } else if (token == QXmlStreamReader::EndElement) {
            pieces.tag(close);
            return true;
        }
    }
    // Reached when the file breaks off or is broken. That is no fault of this function:
    // readMoodleXml asks the reader for its error afterwards.
    return true;
}

// Expects the reader on the element's start tag and returns with it on the end tag, or at the end
// of a broken file, again with true. False means that fault has been filled.
bool readNode(QXmlStreamReader& xml, Node& node, int depth, QuizFault* fault)
{
    node.name = utf8(xml.name());
    node.line = static_cast<int>(xml.lineNumber());
    for (const auto& a : xml.attributes()) node.attributes[utf8(a.name())] = utf8(a.value());
    const bool html = node.name == "text";
    TextPieces pieces;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (tooDeep(xml, depth, fault)) return false;
            // Below a <text> no child nodes are made: its elements become part of the HTML.
            if (html) {
                if (!readInline(xml, pieces, depth + 1, fault)) return false;
                continue;
            }
            node.children.emplace_back();
            // The reference to the last child stays valid, as the call adds to that child's own
            // children and not to this vector.
            if (!readNode(xml, node.children.back(), depth + 1, fault)) return false;
        } else if (token == QXmlStreamReader::Characters) {
            pieces.characters(utf8(xml.text()), xml.isCDATA());
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    node.text = pieces.elements ? pieces.escaped : pieces.raw;
    node.lastLine = static_cast<int>(xml.lineNumber());
    return true;
}

// A missing or unreadable fraction counts as 0, a wrong answer.
double fractionOf(const Node& answer) { return std::strtod(answer.attribute("fraction").c_str(), nullptr); }
// Leaves room for rounding: 99.95 is full marks, 90 is a part of them.
bool fullMarks(double fraction) { return fraction >= 99.9; }

// What Moodle takes for "true" in its yes/no elements: anything but "false", "0" or nothing.
bool yes(const std::string& v, bool missing)
{
    // An empty value gives the default the caller passes, which differs from element to element:
    // <single> counts as true when missing, <usecase> as false.
    if (v.empty()) return missing;
    return v != "false" && v != "0";
}

std::string trimmed(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t k = 0;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    return s.substr(k);
}

// A text element and the format its holder names (Moodle's default is HTML).
struct RichText {
    std::string text;
    TextFormat format = TextFormat::Html;
};

// A missing holder gives an empty HTML text. Without a <text> inside, the holder's own characters
// are used, as in textOf.
RichText richOf(const Node* holder)
{
    if (!holder) return {};
    const Node* t = holder->child("text");
    return {t ? t->text : holder->text, moodleTextFormat(holder->attribute("format"))};
}

// Turns "my%20map.png" into "my map.png". A percent sign without two hex digits after it stays as
// it is, so stoi gets valid digits only.
std::string percentDecoded(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The question's reading of the file so far: pictures it holds, and the
// pictures its texts show that the file does not hold.
class QuestionReader {
public:
    QuestionReader(QuizQuestion& q, QuizFault* fault) : q_(q), fault_(fault) {}

    // False once a picture could not be decoded; the fault is then filled and readQuestion gives
    // up the file.
    bool ok() const { return ok_; }

    // A text of the question in our mark-up; pictures of its holder are kept for `variant`.
    std::string markup(const Node* holder, int variant)
    {
        const RichText rich = richOf(holder);
        HtmlFindings found;
        std::string m = markupFromText(rich.text, rich.format, &found);
        std::vector<std::string> held;
        if (holder) {
            for (const Node* file : holder->all("file")) {
                const auto bytes = base64Decode(file->text);
                if (!bytes) {
                    *fault_ = {file->line, "the picture \"" + file->attribute("name") + "\" is not valid base64"};
                    ok_ = false;
                    return m;
                }
                // The name is noted even when the picture isn't kept, so the check below doesn't
                // report a picture that the file does hold.
                held.push_back(file->attribute("name"));
                if (keepPictures_) q_.pictures.push_back({file->attribute("name"), *bytes, variant});
            }
        }
        for (const auto& src : found.pictures) {
            const std::string prefix = "@@PLUGINFILE@@/";
            // An empty name means that the source doesn't point into the file. A name is looked
            // for as written and then by what follows its last slash, so "maps/a.png" finds a held
            // "a.png".
            const std::string name = src.rfind(prefix, 0) == 0 ? percentDecoded(src.substr(prefix.size())) : "";
            if (name.empty()) q_.notes.push_back("the picture \"" + src + "\" lies outside the file and is left out");
            else if (std::find(held.begin(), held.end(), name) == held.end() &&
                     std::find(held.begin(), held.end(), name.substr(name.rfind('/') + 1)) == held.end())
                q_.notes.push_back("the picture \"" + name + "\" is named by the text but not held in the file; it is left out");
        }
        return m;
    }

    // readMatching and readOrdering turn this off after the question text, so the pictures of
    // their pairs and items are still checked but not stored.
    void keepPictures(bool keep) { keepPictures_ = keep; }

private:
    QuizQuestion& q_;
    QuizFault* fault_;
    bool ok_ = true;
    bool keepPictures_ = true;
};

// Gaps of the same kind in a completion offer the same number of choices:
// shorter ones get a dash that is never correct.
void evenChoices(QuizTask& task, QuizQuestion& q)
{
    // Needs the blanks complete, as the longest sets the length. With 4 and 2 choices the second
    // blank gets two dashes, and one note covers the whole task.
    std::size_t most = 0;
    for (const auto& b : task.blanks) most = std::max(most, b.size());
    bool padded = false;
    for (auto& b : task.blanks)
        while (b.size() < most) b.push_back("—"), padded = true;
    if (padded) q.notes.push_back("every blank offers as many choices as the largest: the shorter ones get \"—\"");
}

// One embedded answer of a cloze text: {N:TYPE:=right~wrong#feedback}.
struct ClozeGap {
    std::string type;
    // The plain text has its escapes and feedback removed already.
    std::vector<std::pair<std::string, double>> answers; // text (plain), percent
};

// Moodle's escapes inside an embedded answer: \} \# \~ \/ \" \\.
std::string clozeUnescaped(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Skips the backslash and copies what follows, so "\\" gives one backslash. A lone one at
        // the end is kept.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// Takes what stands between the braces. No value means that this is no gap, and readEmbedded then
// keeps the braces as ordinary text. For "1:MC:=4~5#no" the type is MC and the answers are "4"
// with 100 percent and "5" with 0.
std::optional<ClozeGap> clozeGap(std::string_view body)
{
    // {N:TYPE: — a short head, or no gap at all.
    std::size_t head = 0;
    while (head < body.size() && head < 8 && std::isdigit(static_cast<unsigned char>(body[head]))) ++head;
    // The number may be missing, as in ":MC:", but up to eight digits and then a colon are all
    // that may come first.
    if (head >= body.size() || body[head] != ':') return std::nullopt;
    const auto c1 = head;
    const auto c2 = c1 == std::string_view::npos ? c1 : body.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    for (char d : body.substr(0, c1))
        if (d < '0' || d > '9') return std::nullopt;
    ClozeGap gap;
    gap.type = std::string(body.substr(c1 + 1, c2 - c1 - 1));
    // The type has to be capitals and underscores, which keeps most braces in ordinary text from
    // being taken for a gap.
    if (gap.type.empty() || gap.type.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos) return std::nullopt;
    std::string_view rest = body.substr(c2 + 1);
    std::size_t from = 0;
    // Runs one place past the end, so that the last answer, which has no ~ after it, is closed as
    // well.
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        // An escaped character neither splits the answers nor, in the loop below, starts feedback.
        // The escapes have to stay until both cuts are made.
        if (i < rest.size() && rest[i] == '\\') {
            ++i;
            continue;
        }
        if (i < rest.size() && rest[i] != '~') continue;
        std::string_view piece = rest.substr(from, i - from);
        from = i + 1;
        for (std::size_t k = 0; k < piece.size(); ++k) {
            if (piece[k] == '\\') {
                ++k;
                continue;
            }
            if (piece[k] == '#') {
                piece = piece.substr(0, k);
                break;
            }
        }
        double percent = 0;
        if (!piece.empty() && piece[0] == '=') {
            percent = 100;
            piece.remove_prefix(1);
        } else if (!piece.empty() && piece[0] == '%') {
            // Partial marks are written between two percent signs: "%50%text" gives 50 and "text".
            // Without the second sign the whole group is no gap.
            const auto close = piece.find('%', 1);
            if (close == std::string_view::npos) return std::nullopt;
            percent = std::strtod(std::string(piece.substr(1, close - 1)).c_str(), nullptr);
            piece.remove_prefix(close + 1);
        }
        gap.answers.push_back({plainFromHtml(clozeUnescaped(piece)), percent});
    }
    return gap;
}

bool isChoiceGap(const std::string& t)
{
    return t.rfind("MULTICHOICE", 0) == 0 || t == "MC" || t == "MCV" || t == "MCH" || t == "MCS" || t == "MCVS" || t == "MCHS";
}
bool isResponsesGap(const std::string& t) { return t.rfind("MULTIRESPONSE", 0) == 0 || t.rfind("MR", 0) == 0; }
bool isNumberGap(const std::string& t) { return t == "NUMERICAL" || t == "NM"; }
// Number gaps count as typed too, so a text may mix them with short answers.
bool isShortGap(const std::string& t)
{
    return t.rfind("SHORTANSWER", 0) == 0 || t == "SA" || t == "MW" || t == "SAC" || t == "MWC" || isNumberGap(t);
}
bool caseSensitiveGap(const std::string& t) { return t == "SHORTANSWER_C" || t == "SAC" || t == "MWC"; }

// A number of a numerical answer written exactly: "5" or "5:0".
std::optional<std::string> exactNumber(const std::string& answer, double tolerance)
{
    std::string value = trimmed(answer);
    if (const auto colon = value.find(':'); colon != std::string::npos) {
        tolerance = std::strtod(value.substr(colon + 1).c_str(), nullptr);
        value = trimmed(value.substr(0, colon));
    }
    if (tolerance != 0 || value.empty() || value == "*") return std::nullopt;
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // The whole value has to be a number: "5 cm" stops at the blank and is refused.
    if (*end != '\0') return std::nullopt;
    return value;
}

// The accepted answers of a typed gap or question, or the reason it has none of ours.
std::optional<std::string> typedAnswers(const std::vector<std::pair<std::string, double>>& answers, bool number,
                                        bool caseSensitive, QuizQuestion& q, std::vector<std::string>& accepted)
{
    // No return value means success, and accepted is filled only then. A returned text is the
    // reason to skip the question.
    std::vector<std::string> exact;
    for (const auto& [text, percent] : answers) {
        if (!number && fullMarks(percent) && hasWildcard(text))
            return "the answer \"" + text + "\" holds Moodle's wildcard *, which stands for any text: ours accepts only answers written out";
        // Wrong answers are dropped without a note, since a typed answer that isn't accepted is
        // wrong anyway.
        if (percent <= 0) continue;
        if (!fullMarks(percent)) {
            q.notes.push_back("the answer \"" + text + "\" gave part of the marks: ours accepts only the fully correct answers");
            continue;
        }
        if (number) {
            // Embedded answers carry their tolerance in the text, so none is passed here.
            const auto n = exactNumber(text, 0);
            if (!n) return std::string("a numerical answer with a tolerance: ours accepts only answers written out");
            addNumberForms(*n, exact);
        } else {
            exact.push_back(withoutStarEscapes(text));
        }
    }
    if (exact.empty()) return std::string("no answer is fully correct");
    // When case doesn't matter, caseForms supplies the spellings to accept; numbers and
    // case-sensitive answers stay as collected.
    accepted = caseSensitive || number ? exact : caseForms(exact, q.notes);
    return std::nullopt;
}

// markedHtml holds one kGapMark for each entry of gaps, in the same order. The types of the gaps
// decide the task: choices only make a Completion, typed answers only an Entry, and a mixture is
// skipped.
void readCloze(const std::string& markedHtml, const std::vector<ClozeGap>& gaps, TextFormat format, QuizQuestion& q)
{
    const std::string markup = markupFromText(markedHtml, format);
    const bool choices = std::all_of(gaps.begin(), gaps.end(), [](const ClozeGap& g) { return isChoiceGap(g.type); });
    const bool typed = std::all_of(gaps.begin(), gaps.end(), [](const ClozeGap& g) { return isShortGap(g.type); });
    if (std::any_of(gaps.begin(), gaps.end(), [](const ClozeGap& g) { return isResponsesGap(g.type); })) {
        q.skipped = "a gap where several answers are chosen together: ours chooses one per blank";
        return;
    }
    QuizTask task;
    if (choices) {
        task.kind = QuizTask::Kind::Completion;
        splitCloze(markup, task);
        for (const auto& g : gaps) {
            std::vector<std::string> list;
            int right = 0;
            for (const auto& [text, percent] : g.answers) {
                // Puts the first fully correct choice at the front of the list, where
                // readGapSelect puts it too. The counter goes up for each further one, so two
                // correct choices are caught below.
                if (fullMarks(percent) && right++ == 0) list.insert(list.begin(), text);
                else list.push_back(text);
                if (percent > 0 && !fullMarks(percent))
                    q.notes.push_back("the choice \"" + text + "\" gave part of the marks: ours counts it wrong");
            }
            if (right != 1) {
                q.skipped = "a gap with " + std::to_string(right) + " fully correct choices: ours has one";
                return;
            }
            task.blanks.push_back(list);
        }
        // Comes after the loop, because the longest list is known only then.
        evenChoices(task, q);
        q.task = task;
        return;
    }
    if (!typed) {
        q.skipped = "an embedded answers question that mixes choices with typed answers: ours has no task that holds both";
        return;
    }
    // Typed gaps: each answer line's prompt is the text of its own line before the gap.
    task.kind = QuizTask::Kind::Entry;
    // pieces[k] is the text between gap k - 1 and gap k; what follows the last gap ends up in
    // tail.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = markup.find(kGapMark, from)) != std::string::npos; from = at + kGapMark.size())
        pieces.push_back(markup.substr(from, at - from));
    const std::string tail = markup.substr(from);
    for (std::size_t k = 0; k < gaps.size() && k < pieces.size(); ++k) {
        auto [before, prompt] = splitPrompt(pieces[k]);
        while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
        // Text before the first prompt is the question itself. Between later gaps there is no
        // place for it, so it is left out with a note.
        if (k == 0) task.text = before;
        else if (!before.empty()) q.notes.push_back("the text \"" + plainFromHtml(before) + "\" between the gaps is left out");
        std::vector<std::string> accepted;
        std::vector<std::string> notes;
        if (const auto reason = typedAnswers(gaps[k].answers, isNumberGap(gaps[k].type), caseSensitiveGap(gaps[k].type), q, accepted)) {
            q.skipped = *reason;
            return;
        }
        task.entries.push_back({prompt, accepted});
    }
    if (!plainFromHtml(tail).empty()) q.notes.push_back("the text \"" + plainFromHtml(tail) + "\" after the last gap is left out");
    // Set last, so a gap that gets the question skipped leaves no half-built task behind.
    q.task = task;
}

// Replaces each gap by kGapMark before the text is converted, so the answers inside the braces
// don't pass through the mark-up conversion as part of the text.
void readEmbedded(const Node& question, QuizQuestion& q)
{
    const RichText rich = richOf(question.child("questiontext"));
    std::string marked;
    std::vector<ClozeGap> gaps;
    const std::string& html = rich.text;
    // The } a { would close, looked for once for every { before it.
    std::size_t close = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '{') {
            // Searches again only after passing the last brace found. Many opening braces before
            // one closing brace therefore cost one scan, not one each. An escaped brace doesn't
            // count as the end.
            if (close <= i) {
                close = i + 1;
                while (close < html.size() && html[close] != '}') close += html[close] == '\\' ? 2 : 1;
            }
            const std::size_t end = close;
            if (end < html.size()) {
                if (auto gap = clozeGap(std::string_view(html).substr(i + 1, end - i - 1))) {
                    gaps.push_back(*gap);
                    marked += kGapMark;
                    i = end + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary characters and for a brace that starts no gap; in that case what
        // follows the brace is looked at again.
        marked += html[i++];
    }
    if (gaps.empty()) {
        q.skipped = "an embedded answers question without a gap";
        return;
    }
    readCloze(marked, gaps, rich.format, q);
}

// gapselect and ddwtos: [[n]] in the text, the options grouped by number.
void readGapSelect(const Node& question, QuizQuestion& q)
{
    // The number in [[n]] is the place in this list counted from 1, so the file's order has to be
    // kept.
    std::vector<std::pair<std::string, std::string>> options; // text, group
    for (const auto& c : question.children)
        if (c.name == "selectoption" || c.name == "dragbox") options.push_back({plainFromHtml(c.textOf("text")), trimmed(c.textOf("group"))});
    const RichText rich = richOf(question.child("questiontext"));
    const std::string& html = rich.text;
    std::string marked;
    QuizTask task;
    task.kind = QuizTask::Kind::Completion;
    std::size_t nextClose = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, 2, "[[") == 0) {
            // The place of the next ]] is remembered while it lies ahead, and npos stays for good:
            // once none is found, none can follow.
            if (nextClose != std::string::npos && nextClose < i + 2) nextClose = html.find("]]", i + 2);
            const auto close = nextClose;
            std::size_t digits = i + 2;
            while (digits < html.size() && digits < i + 6 && std::isdigit(static_cast<unsigned char>(html[digits]))) ++digits;
            // Zero stands for no gap. The one to four digits have to reach right up to the ]], so
            // "[[12]]" counts and "[[1a]]" stays text.
            const int n = close != std::string::npos && digits == close && digits > i + 2 ? std::atoi(html.c_str() + i + 2) : 0;
            if (n >= 1 && n <= static_cast<int>(options.size())) {
                const auto& correct = options[static_cast<std::size_t>(n - 1)];
                // The correct option comes first, then the others of its group, each text once.
                // With cat and dog in group 1 and red in group 2, [[2]] offers dog and cat.
                std::vector<std::string> list{correct.first};
                for (std::size_t k = 0; k < options.size(); ++k)
                    if (static_cast<int>(k) != n - 1 && options[k].second == correct.second &&
                        std::find(list.begin(), list.end(), options[k].first) == list.end())
                        list.push_back(options[k].first);
                task.blanks.push_back(list);
                marked += kGapMark;
                i = close + 2;
                continue;
            }
        }
        marked += html[i++];
    }
    if (task.blanks.empty()) {
        q.skipped = "a missing words question without a gap";
        return;
    }
    // The gap marks stand in the text by now, so the converted text can be split at them; the
    // choices were gathered above in the same order.
    splitCloze(markupFromText(marked, rich.format), task);
    evenChoices(task, q);
    q.task = task;
}

// Reads a choice question. Pictures of an answer are first stored by r.markup under the answer's
// number and then kept or dropped here, depending on whether the answer has a text.
void readChoice(const Node& question, QuestionReader& r, QuizQuestion& q)
{
    QuizTask task;
    task.text = r.markup(question.child("questiontext"), 0);
    const bool single = yes(trimmed(question.textOf("single")), true);
    int k = 0, correct = 0;
    double first = -1;
    bool unequal = false;
    for (const Node* a : question.all("answer")) {
        ++k;
        // Remembered to tell which pictures this answer has added.
        const std::size_t before = q.pictures.size();
        std::string variant = r.markup(a, k);
        if (!r.ok()) return;
        if (q.pictures.size() > before) {
            if (variant.empty()) {
                // An answer that is nothing but pictures becomes a placeholder with its number,
                // and the first picture alone is kept for it.
                variant = picturePlaceholder(k);
                q.pictures.resize(before + 1);
            } else {
                // With a text present, the answer's pictures are taken out again and the note says
                // so.
                q.pictures.resize(before);
                q.notes.push_back("variant " + std::to_string(k) + " shows its text, not its picture");
            }
        }
        const double f = fractionOf(*a);
        // Single choice asks for full marks; otherwise any positive fraction is correct. Two
        // answers of 50 percent are both right in a multiple choice, and both wrong in a single
        // one.
        const bool right = single ? fullMarks(f) : f > 0;
        if (single && f > 0 && !fullMarks(f))
            q.notes.push_back("the variant \"" + plainFromHtml(a->textOf("text")) + "\" gave part of the marks: ours counts it wrong");
        if (!single && f > 0) {
            if (first < 0) first = f;
            // The small margin lets 33.333 and 33.33 pass as the same weight.
            unequal = unequal || std::abs(f - first) > 0.01;
        }
        correct += right;
        task.variants.push_back({variant, right});
    }
    // These checks come after the loop because they need the count over all the answers; returning
    // here leaves q.task unset.
    if (correct == 0) {
        q.skipped = "no answer is marked correct";
        return;
    }
    if (single && correct > 1) {
        q.skipped = "a single answer question with several fully correct answers: ours has one";
        return;
    }
    if (unequal) q.notes.push_back("its correct variants weighed differently: ours weighs them alike");
    if (!yes(trimmed(question.textOf("shuffleanswers")), false))
        q.notes.push_back("Moodle shows its variants in the order written: ours shuffles them");
    // <shownumcorrect/> is feedback after the answer, not a count shown with the question.
    task.kind = single ? QuizTask::Kind::Single : QuizTask::Kind::Multiple;
    q.task = task;
}

void readShortAnswer(const Node& question, QuestionReader& r, QuizQuestion& q)
{
    // Read before the answers, so the question's pictures and notes are collected first.
    const std::string text = r.markup(question.child("questiontext"), 0);
    std::vector<std::pair<std::string, double>> answers;
    for (const Node* a : question.all("answer")) answers.push_back({trimmed(a->textOf("text")), fractionOf(*a)});
    std::vector<std::string> accepted;
    // Case doesn't matter unless the file says so.
    const bool caseSensitive = yes(trimmed(question.textOf("usecase")), false);
    if (const auto reason = typedAnswers(answers, false, caseSensitive, q, accepted)) {
        q.skipped = *reason;
        return;
    }
    q.task = entryTask(text, accepted);
}

// Accepts exact numbers only, as text in several written forms. One fully correct answer with a
// tolerance is enough to skip the question, even beside exact ones.
void readNumerical(const Node& question, QuestionReader& r, QuizQuestion& q)
{
    const std::string text = r.markup(question.child("questiontext"), 0);
    std::vector<std::string> numbers;
    for (const Node* a : question.all("answer")) {
        const double f = fractionOf(*a);
        const std::string answer = trimmed(a->textOf("text"));
        if (f <= 0) continue;
        if (!fullMarks(f)) {
            q.notes.push_back("the answer " + answer + " gave part of the marks: ours accepts only the fully correct answers");
            continue;
        }
        const auto n = exactNumber(answer, std::strtod(a->textOf("tolerance").c_str(), nullptr));
        if (!n) {
            q.skipped = "a numerical answer with a tolerance: ours accepts only answers written out";
            return;
        }
        numbers.push_back(*n);
    }
    if (numbers.empty()) {
        q.skipped = "no answer is fully correct";
        return;
    }
    // Units: the number alone, or typed with the unit Moodle counts as one.
    std::string unit;
    const Node* units = question.child("units");
    const std::string shown = trimmed(question.textOf("showunits"));
    if (units && shown != "3") {
        // A unit with the multiplier 1 leaves the number as it is. If several have it, the last
        // one is used.
        for (const Node* u : units->all("unit"))
            if (std::strtod(u->textOf("multiplier").c_str(), nullptr) == 1) unit = trimmed(u->textOf("unit_name"));
        if (shown == "1" || shown == "2") {
            q.skipped = "the unit is chosen from a list beside the number: ours has one answer line";
            return;
        }
    }
    std::vector<std::string> accepted;
    const bool unitLeft = yes(trimmed(question.textOf("unitsleft")), false);
    // When the unit is graded, the bare number is no longer accepted and the unit has to be typed.
    const bool unitGraded = trimmed(question.textOf("unitgradingtype")) != "" && trimmed(question.textOf("unitgradingtype")) != "0";
    for (const auto& n : numbers) {
        std::vector<std::string> forms;
        addNumberForms(n, forms);
        for (const auto& f : forms) {
            // For 5 with the ungraded unit cm this accepts "5" and "5 cm", or "cm 5" when units
            // stand on the left.
            if (unit.empty() || !unitGraded) accepted.push_back(f);
            if (!unit.empty()) accepted.push_back(unitLeft ? unit + " " + f : f + " " + unit);
        }
    }
    // The list is cut at twelve, so forms of the numbers listed first are the ones that stay.
    if (accepted.size() > 12) accepted.resize(12);
    q.notes.push_back(unit.empty() ? "a number is accepted as written out, with a decimal point or a comma"
                                   : "a number is accepted as written out, with a decimal point or a comma, and with its "
                                     "unit \"" + unit + "\" after a blank");
    q.task = entryTask(text, accepted);
}

void readMatching(const Node& question, QuestionReader& r, QuizQuestion& q)
{
    QuizTask task;
    task.kind = QuizTask::Kind::Matching;
    task.text = r.markup(question.child("questiontext"), 0);
    // From here on pictures are not stored. filesIn still counts them, so readQuestion can note
    // how many were left out.
    r.keepPictures(false);
    for (const Node* sub : question.all("subquestion")) {
        const std::string left = r.markup(sub, 0);
        const std::string right = markupFromPlain(trimmed(sub->textOf("answer")));
        // When a pair is refused the reading ends before q.task is set.
        if (!addPair(task, left, right, q)) return;
    }
    q.task = task;
}

void readOrdering(const Node& question, QuestionReader& r, QuizQuestion& q)
{
    QuizTask task;
    task.kind = QuizTask::Kind::Sequence;
    task.text = r.markup(question.child("questiontext"), 0);
    r.keepPictures(false);
    // The correct order is the order the file lists them in.
    for (const Node* a : question.all("answer")) task.items.push_back(r.markup(a, 0));
    // Two forms of the format are read: one with <selecttype> and <selectcount>, the other with
    // <logical> and <studentsee>. The absence of <selecttype> decides for the second.
    const bool old = !question.child("selecttype");
    std::string select = trimmed(question.textOf(old ? "logical" : "selecttype"));
    const std::string countText = trimmed(question.textOf(old ? "studentsee" : "selectcount"));
    const int count = countText.empty() ? 6 : std::atoi(countText.c_str());
    // A missing element counts as RANDOM; one that is there but empty stays empty and asks for no
    // subset.
    if (select.empty() && !question.child(old ? "logical" : "selecttype")) select = "RANDOM";
    const bool subset = select == "RANDOM" || select == "CONTIGUOUS" || select == "1" || select == "2";
    const int items = static_cast<int>(task.items.size());
    // Refused only if some items would really be hidden: with a count of 6, eight items are
    // skipped while five are shown in full and read.
    if (subset && count > 0 && count < items) {
        q.skipped = "an ordering question that shows " + std::to_string(count) + " of its " + std::to_string(items) +
                    " items, chosen anew for every attempt: ours orders them all";
        return;
    }
    q.task = task;
}

// Question types that get no task, with the reason given for each. They are looked up before the
// other types; a type known to neither gets a general reason in readQuestion.
const std::map<std::string, std::string>& unmatchedTypes()
{
    static const std::map<std::string, std::string> reasons = {
        {"essay", "an essay: no task of ours takes a free written answer"},
        {"calculated", "a calculated question: ours has no answers computed from variables"},
        {"calculatedsimple", "a calculated question: ours has no answers computed from variables"},
        {"calculatedmulti", "a calculated question: ours has no answers computed from variables"},
        {"description", "a description without a question: it asks nothing to answer"},
        {"random", "a random question drawn from a category: ours names every task"},
        {"randomsamatch", "a random short answer matching: ours names every task"},
        {"ddimageortext", "drag and drop onto a picture: ours has no such task"},
        {"ddmarker", "markers on a picture: ours has no such task"},
    };
    return reasons;
}

// The pictures of what the pupil is shown: feedback and hints show after an answer.
std::size_t filesIn(const Node& node)
{
    static const char* unseen[] = {"generalfeedback", "feedback", "correctfeedback", "partiallycorrectfeedback",
                                   "incorrectfeedback", "hint", "graderinfo", "responsetemplate", "instructions"};
    // Returning 0 leaves out the whole subtree, including pictures deeper inside it.
    for (const char* u : unseen)
        if (node.name == u) return 0;
    std::size_t n = node.name == "file" ? 1 : 0;
    for (const auto& c : node.children) n += filesIn(c);
    return n;
}

// The category a <question type="category"> switches to.
struct Category {
    std::string path, title;
};

Category categoryOf(const Node& question)
{
    Category c;
    c.path = trimmed(question.textOf("category"));
    const std::string name = lastCategoryName(c.path);
    c.title = markupFromPlain(name);
    // A description that reads as the name itself keeps the name's look.
    const RichText info = richOf(question.child("info"));
    // Compares plain texts, so a description that differs from the name in formatting alone
    // replaces the title, while one with other words is ignored.
    if (!name.empty() && plainFromText(info.text, info.format) == plainFromText(name, TextFormat::Plain))
        c.title = markupFromText(info.text, info.format);
    return c;
}

// Turns one <question> into a QuizQuestion and appends it, skipped ones included, so their reasons
// reach the caller. False comes only from a picture that isn't valid base64 and ends the reading
// of the file.
bool readQuestion(const Node& question, int number, const Category& category, QuizFile* out, QuizFault* fault)
{
    const std::string type = question.attribute("type");
    QuizQuestion q;
    q.line = question.line;
    q.lastLine = question.lastLine;
    q.number = number;
    q.name = plainFromHtml(question.textOf("name"));
    q.categoryPath = category.path;
    q.categoryTitle = category.title;
    QuestionReader r(q, fault);
    std::size_t held = 0;
    if (const auto it = unmatchedTypes().find(type); it != unmatchedTypes().end()) {
        q.skipped = it->second;
    } else if (type == "multichoice") {
        readChoice(question, r, q);
    } else if (type == "truefalse") {
        QuizTask task;
        task.kind = QuizTask::Kind::Single;
        task.text = r.markup(question.child("questiontext"), 0);
        bool truth = true, first = true;
        for (const Node* a : question.all("answer")) {
            std::string t = trimmed(a->textOf("text"));
            // An answer with any other text, such as a translated one, is judged by its place: the
            // first counts as true, later ones as false.
            if (t != "true" && t != "false") t = first ? "true" : "false";
            if (t == "true") truth = fullMarks(fractionOf(*a));
            else truth = !fullMarks(fractionOf(*a));
            first = false;
        }
        task.variants = {{"Правильно", truth}, {"Неправильно", !truth}};
        q.task = task;
    } else if (type == "shortanswer") {
        readShortAnswer(question, r, q);
    } else if (type == "numerical") {
        readNumerical(question, r, q);
    } else if (type == "matching" || type == "match") {
        readMatching(question, r, q);
    } else if (type == "ordering") {
        readOrdering(question, r, q);
    } else if (type == "cloze" || type == "multianswer") {
        // Called for the pictures and notes; the returned text is dropped because readEmbedded
        // converts its own with the gaps marked. The same holds for readGapSelect below.
        r.markup(question.child("questiontext"), 0);
        readEmbedded(question, q);
    } else if (type == "gapselect" || type == "ddwtos") {
        r.markup(question.child("questiontext"), 0);
        readGapSelect(question, q);
    } else {
        q.skipped = "a question of the type \"" + type + "\": ours has no task like it";
    }
    // Most readers don't look at ok() themselves, so a bad picture is caught here, before the
    // question is stored.
    if (!r.ok()) return false;
    // The picture of Moodle 1.9's files: its name and its bytes beside the text.
    const std::string oldName = trimmed(question.textOf("image")), oldBytes = question.textOf("image_base64");
    if (!oldName.empty() && !oldBytes.empty()) {
        const auto bytes = base64Decode(oldBytes);
        if (!bytes) {
            *fault = {question.child("image_base64")->line, "the picture \"" + oldName + "\" is not valid base64"};
            return false;
        }
        // Goes in front of the pictures already collected, as variant 0, the question's own.
        q.pictures.insert(q.pictures.begin(), QuizPicture{oldName, *bytes, 0});
        ++held;
    }
    if (q.task) {
        const std::size_t kept = q.pictures.size();
        const std::size_t all = filesIn(question) + held;
        if (all > kept)
            q.notes.push_back(std::to_string(all - kept) + " picture(s) of its answers are left out: ours shows a picture as the "
                                                             "question's attachment or as a choice variant");
    } else {
        // Without a task there is nothing for the pictures to belong to.
        q.pictures.clear();
    }
    out->questions.push_back(std::move(q));
    return true;
}

// A file that declares entities of its own could grow without bound as it
// is read (a short entity named millions of times); quiz files never do.
bool refusesEntities(QXmlStreamReader& xml, std::string_view text, QuizFault* fault)
{
    if (xml.tokenType() != QXmlStreamReader::DTD) return false;
    // Both the reader's list and the raw text of the DTD are checked; either one is enough to
    // refuse the file.
    if (xml.entityDeclarations().isEmpty() && !xml.text().contains(QLatin1String("<!ENTITY"))) return false;
    const QString name = xml.entityDeclarations().isEmpty() ? QString() : xml.entityDeclarations().first().name().toString();
    const auto declared = text.find("<!ENTITY");
    // Counts the line breaks before the declaration, as the reader already stands behind the whole
    // DTD. If the text doesn't hold the word as searched, the reader's line has to do.
    const int line = declared == std::string_view::npos
                         ? static_cast<int>(xml.lineNumber())
                         : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(declared), '\n'));
    *fault = {line,
              "the file declares XML entities of its own" + (name.isEmpty() ? std::string() : " (\"" + name.toStdString() + "\")") +
                  ", which a quiz file never has: only &amp; &lt; &gt; &quot; &apos; and character references are read"};
    return true;
}

} // namespace

// Fills out from the text, or returns false with fault telling the line and the reason. On a late
// fault out may already hold the questions read before it.
bool readMoodleXml(std::string_view text, QuizFile* out, QuizFault* fault)
{
    *out = QuizFile{};
    // Stands in when the caller passes no fault, so the functions below can write to it without a
    // check.
    QuizFault local;
    if (!fault) fault = &local;
    QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Reads up to the root element and looks at each token before it, so entity declarations are
    // refused before any content that could use them is read.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement)
        if (refusesEntities(xml, text, fault)) return false;
    if (xml.hasError() || xml.atEnd()) {
        *fault = {static_cast<int>(xml.lineNumber()), "not an XML file: " + xml.errorString().toStdString()};
        return false;
    }
    if (xml.name() != QLatin1String("quiz")) {
        *fault = {static_cast<int>(xml.lineNumber()), "a Moodle XML file holds a <quiz>, this one <" + utf8(xml.name()) + ">"};
        return false;
    }
    int number = 0;
    Category category;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // readNode consumes its own end tag, so an end tag met here belongs to <quiz>.
        if (token == QXmlStreamReader::EndElement) break;
        if (token != QXmlStreamReader::StartElement) continue;
        Node node;
        if (!readNode(xml, node, 1, fault)) return false;
        // A node cut short by broken XML must not be read as a question; the error is reported
        // after the loop.
        if (xml.hasError()) break;
        if (node.name != "question") continue;
        if (node.attribute("type") == "category") {
            // Holds for the questions that follow, up to the next entry of this kind. Such entries
            // take no question number.
            category = categoryOf(node);
            continue;
        }
        if (!readQuestion(node, ++number, category, out, fault)) return false;
    }
    if (xml.hasError()) {
        *fault = {static_cast<int>(xml.lineNumber()), "the XML is broken here: " + xml.errorString().toStdString()};
        return false;
    }
    return true;
}

// Accepts the picture formats that Qt can load here and gives no value when loading or saving
// fails.
std::optional<std::string> bitmapFromPicture(const std::string& bytes)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return std::nullopt;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // Brought to 24-bit RGB first, so the BMP has no palette and no alpha channel, whatever the
    // source had.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return std::nullopt;
    return bmp.toStdString();
}

// Hands out the two Qt-based functions as a pair, so a caller can use them without including Qt
// itself.
QuizReaders qtQuizReaders() { return QuizReaders{readMoodleXml, bitmapFromPicture}; }

} // namespace kit
