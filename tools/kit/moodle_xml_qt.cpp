/*
 * Reads a Moodle XML quiz into a QuizFile with Qt's stream reader, and turns pictures into BMP
 * bytes. readMoodleXml walks the elements under <quiz>, loads one at a time into a tree of Nodes
 * and passes each <question> to readQuestion, which picks a reader by the question's type. That
 * reader sets q.task, or q.skipped with a reason when no task fits, and the question is listed
 * either way. Broken XML, too deep nesting or bad base64 ends the reading with false and a
 * QuizFault; `out` may then already hold earlier questions, so use it only after true.
 */
#include "kit/moodle_xml_qt.h"
#include "kit/base64.h"
#include "kit/quiz_markup.h"

#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kit {
namespace {

// One element of the file, read whole: a question is small enough.
struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    // The characters directly inside this element, joined across its children; the text of a child
    // stays with the child.
    std::string text;
    std::vector<Node> children;
    int line = 0;

    // The first child of that name, or null. The pointer leads into `children`, so it holds only
    // while the tree lives and is not changed.
    const Node* child(std::string_view n) const
    {
        for (const auto& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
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
        // A missing element reads like an empty one, so callers need no test of their own.
        if (!c) return {};
        const Node* t = c->child("text");
        return t ? t->text : c->text;
    }
    std::string attribute(const std::string& n) const
    {
        // A missing attribute gives an empty string, which fractionOf turns into 0.
        const auto it = attributes.find(n);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// readNode and filesIn call themselves once per level, so this also bounds how much stack a file
// can make them use.
constexpr int kMaxDepth = 32;

std::string utf8(QStringView s) { return s.toString().toStdString(); }

// Starts with the reader on an opening tag and returns with it on the matching closing tag, which
// the loop in readMoodleXml relies on. False means too deep nesting only: broken XML ends the loop
// and returns true, so the caller must ask xml.hasError() before using the node.
bool readNode(QXmlStreamReader& xml, Node& node, int depth, QuizFault* fault)
{
    node.name = utf8(xml.name());
    node.line = static_cast<int>(xml.lineNumber());
    for (const auto& a : xml.attributes()) node.attributes[utf8(a.name())] = utf8(a.value());
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth >= kMaxDepth) {
                *fault = {static_cast<int>(xml.lineNumber()), "elements nested deeper than a quiz file has them"};
                return false;
            }
            // The child is built in its place inside the parent. The reference stays good during
            // the call, which adds only to the child's own children.
            node.children.emplace_back();
            if (!readNode(xml, node.children.back(), depth + 1, fault)) return false;
        } else if (token == QXmlStreamReader::Characters) {
            // Text can arrive in several pieces, split by child elements or CDATA sections, hence
            // the appending.
            node.text += utf8(xml.text());
        } else if (token == QXmlStreamReader::EndElement) {
            return true;
        }
    }
    return true;
}

// Percent of the marks an answer gives; 0 if the attribute is missing or no number.
double fractionOf(const Node& answer) { return std::strtod(answer.attribute("fraction").c_str(), nullptr); }

// The pictures a text element carries (<file encoding="base64">).
bool picturesOf(const Node* textHolder, int variant, QuizQuestion& q, QuizFault* fault)
{
    // An absent element has no pictures, which is no error. `variant` is stored with each picture:
    // 0 for the question itself, otherwise the answer's place counted from 1.
    if (!textHolder) return true;
    for (const Node* file : textHolder->all("file")) {
        const auto bytes = base64Decode(file->text);
        if (!bytes) {
            *fault = {file->line, "the picture \"" + file->attribute("name") + "\" is not valid base64"};
            return false;
        }
        q.pictures.push_back({file->attribute("name"), *bytes, variant});
    }
    return true;
}

// Trailing slashes and spaces go first, or "top/Rivers/" would end in an empty step; it gives
// "Rivers". A bare "top" or a step that starts with $ gives an empty string, meaning no title.
std::string lastSegment(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == ' ')) path.pop_back();
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) path = path.substr(slash + 1);
    if (path == "top" || path.rfind("$", 0) == 0) return {};
    return path;
}

// Anything else counts as no, a missing element included.
bool yes(const std::string& v) { return v == "true" || v == "1"; }

// Gaps of the same kind in a completion offer the same number of choices:
// shorter ones get a dash that is never correct.
void evenChoices(QuizTask& task, QuizQuestion& q)
{
    // With lists of 3 and 2 choices the second gets one dash. Dashes are added at the end, so the
    // correct choice keeps its place at the front.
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
    std::vector<std::pair<std::string, double>> answers; // text, percent
};

// Drops the backslash before any character and keeps that character; a lone backslash at the very
// end stays.
std::string clozeUnescaped(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// Takes the inside of one pair of braces apart; nullopt means that it is no gap, and readCloze
// then leaves it in the text. "1:MC:=Paris~%50%Lyon~Rome#no" gives the type "MC" and Paris 100,
// Lyon 50, Rome 0.
std::optional<ClozeGap> clozeGap(std::string_view body)
{
    // body: N:TYPE:answers
    const auto c1 = body.find(':');
    const auto c2 = c1 == std::string_view::npos ? c1 : body.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    // The weight before the first colon must be digits or empty. It is checked but not kept.
    for (char d : body.substr(0, c1))
        if (d < '0' || d > '9') return std::nullopt;
    ClozeGap gap;
    gap.type = std::string(body.substr(c1 + 1, c2 - c1 - 1));
    std::string_view rest = body.substr(c2 + 1);
    std::size_t from = 0;
    // Runs one step past the last character, because the last answer has no ~ behind it to close
    // it.
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] == '\\') {
            ++i;
            continue;
        }
        if (i < rest.size() && rest[i] != '~') continue;
        std::string_view piece = rest.substr(from, i - from);
        from = i + 1;
        // The feedback is cut off in the escaped text, so "\#" remains part of the answer.
        for (std::size_t k = 0; k < piece.size(); ++k) {
            if (piece[k] == '\\') { ++k; continue; }
            if (piece[k] == '#') { piece = piece.substr(0, k); break; }
        }
        double percent = 0;
        if (!piece.empty() && piece[0] == '=') {
            percent = 100;
            piece.remove_prefix(1);
        } else if (!piece.empty() && piece[0] == '%') {
            const auto close = piece.find('%', 1);
            if (close == std::string_view::npos) return std::nullopt;
            percent = std::strtod(std::string(piece.substr(1, close - 1)).c_str(), nullptr);
            piece.remove_prefix(close + 1);
        }
        gap.answers.push_back({plainFromHtml(clozeUnescaped(piece)), percent});
    }
    return gap;
}

// The prefix test takes in the longer names that begin with MULTICHOICE, but not MULTIRESPONSE,
// which thus fits neither this test nor isShortGap and gets the question skipped.
bool isChoiceGap(const std::string& t)
{
    return t.rfind("MULTICHOICE", 0) == 0 || t == "MC" || t == "MCV" || t == "MCH" || t == "MCS" || t == "MCVS" || t == "MCHS";
}
bool isShortGap(const std::string& t)
{
    return t.rfind("SHORTANSWER", 0) == 0 || t == "SA" || t == "MW" || t == "SAC" || t == "MWC" || t == "NUMERICAL" || t == "NM";
}
// The numeric types are listed because letter case means nothing for a number, so no note about it
// is due.
bool caseSensitiveGap(const std::string& t) { return t == "SHORTANSWER_C" || t == "SAC" || t == "MWC" || t == "NUMERICAL" || t == "NM"; }

// Replaces each gap by kGapMark and collects its answers, so gaps[k] belongs to the k-th mark. The
// text is converted from HTML only afterwards, which keeps the answers out of the conversion; the
// marks have to come through it in the same number and order.
void readCloze(const std::string& html, QuizQuestion& q)
{
    std::string marked;
    std::vector<ClozeGap> gaps;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '{') {
            // An escaped character counts as two steps, so "\}" does not end the gap. The jump can
            // pass the end of the text, which the test below covers.
            std::size_t end = i + 1;
            while (end < html.size() && html[end] != '}') end += html[end] == '\\' ? 2 : 1;
            if (end < html.size()) {
                if (auto gap = clozeGap(std::string_view(html).substr(i + 1, end - i - 1))) {
                    gaps.push_back(*gap);
                    marked += kGapMark;
                    i = end + 1;
                    continue;
                }
            }
        }
        // A brace that opens no gap is copied like any other character, and the search goes on
        // right behind it.
        marked += html[i++];
    }
    if (gaps.empty()) {
        q.skipped = "an embedded answers question without a gap";
        return;
    }
    // A task is of one kind, so the gaps must be all choices or all typed.
    const bool choices = std::all_of(gaps.begin(), gaps.end(), [](const ClozeGap& g) { return isChoiceGap(g.type); });
    const bool typed = std::all_of(gaps.begin(), gaps.end(), [](const ClozeGap& g) { return isShortGap(g.type); });
    const std::string markup = markupFromHtml(marked);
    QuizTask task;
    if (choices) {
        task.kind = QuizTask::Kind::Completion;
        splitCloze(markup, task);
        for (const auto& g : gaps) {
            std::vector<std::string> list;
            // Counts the fully correct choices and moves the first of them to the front, where a
            // blank keeps its correct choice. Choices worth less than 100 are listed as wrong
            // ones.
            int right = 0;
            for (const auto& [text, percent] : g.answers) {
                if (percent >= 100 && right++ == 0) list.insert(list.begin(), text);
                else list.push_back(text);
            }
            if (right != 1) {
                q.skipped = "a gap with " + std::to_string(right) + " fully correct choices: ours has one";
                return;
            }
            task.blanks.push_back(list);
        }
        evenChoices(task, q);
        q.task = task;
        return;
    }
    if (!typed) {
        q.skipped = "an embedded answers question that mixes choices with typed answers or asks several choices at once";
        return;
    }
    // Typed gaps: each answer line's prompt is the text of its own line before the gap.
    task.kind = QuizTask::Kind::Entry;
    // pieces[k] is the text between the mark before gap k and its own mark; the rest after the
    // last mark becomes `tail`.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = markup.find(kGapMark, from)) != std::string::npos; from = at + kGapMark.size())
        pieces.push_back(markup.substr(from, at - from));
    const std::string tail = markup.substr(from);
    bool caseNoted = false;
    for (std::size_t k = 0; k < gaps.size(); ++k) {
        // The line the gap stands on becomes its prompt. What comes before that line is the task's
        // text for the first gap; for later gaps there is no place for it, so a note reports it.
        auto [before, prompt] = splitPrompt(pieces[k]);
        while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
        if (k == 0) task.text = before;
        else if (!before.empty()) q.notes.push_back("the text \"" + plainFromHtml(before) + "\" between the gaps is left out");
        std::vector<std::string> accepted;
        for (const auto& [text, percent] : gaps[k].answers)
            if (percent >= 100) accepted.push_back(text);
        task.entries.push_back({prompt, accepted});
        // One note is enough for the whole question, however many gaps ignore case.
        if (!caseSensitiveGap(gaps[k].type) && !caseNoted) {
            q.notes.push_back("the answers were judged regardless of letter case: ours tells capitals from small letters");
            caseNoted = true;
        }
    }
    if (!plainFromHtml(tail).empty()) q.notes.push_back("the text \"" + plainFromHtml(tail) + "\" after the last gap is left out");
    q.task = task;
}

// gapselect and ddwtos: [[n]] in the text, the options grouped by number.
void readGapSelect(const Node& question, const std::string& html, QuizQuestion& q)
{
    // Kept in file order, because the n in [[n]] counts them from 1: [[2]] means options[1].
    std::vector<std::pair<std::string, std::string>> options; // text, group
    for (const auto& c : question.children)
        if (c.name == "selectoption" || c.name == "dragbox") options.push_back({plainFromHtml(c.textOf("text")), c.textOf("group")});
    std::string marked;
    QuizTask task;
    task.kind = QuizTask::Kind::Completion;
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, 2, "[[") == 0) {
            const auto close = html.find("]]", i + 2);
            // atoi gives 0 for text that is no number, and a number beyond the options fails the
            // test too; in both cases the brackets stay in the text.
            const int n = close == std::string::npos ? 0 : std::atoi(html.substr(i + 2, close - i - 2).c_str());
            if (n >= 1 && n <= static_cast<int>(options.size())) {
                const auto& correct = options[static_cast<std::size_t>(n - 1)];
                // The correct option comes first, followed by the others of its group. One with
                // the same wording as the correct option is left out, since a pupil could not tell
                // the two apart.
                std::vector<std::string> list{correct.first};
                for (std::size_t k = 0; k < options.size(); ++k)
                    if (static_cast<int>(k) != n - 1 && options[k].second == correct.second && options[k].first != correct.first)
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
    splitCloze(markupFromHtml(marked), task);
    evenChoices(task, q);
    q.task = task;
}

// Sets *ok to false only for a picture that cannot be decoded, with `fault` filled in; other
// problems go to q.skipped. *dropped counts the pictures taken out again here, which readQuestion
// needs for its sum of pictures left out.
void readChoice(const Node& question, const std::string& text, QuizQuestion& q, QuizFault* fault, bool* ok, int* dropped)
{
    QuizTask task;
    task.text = markupFromHtml(text);
    const bool single = yes(question.textOf("single"));
    int k = 0, correct = 0;
    for (const Node* a : question.all("answer")) {
        ++k;
        std::string variant = markupFromHtml(a->textOf("text"));
        // Pictures of this answer are added behind this point, so resizing back to it removes them
        // and nothing else.
        const std::size_t before = q.pictures.size();
        if (!picturesOf(a->child("text") ? a : nullptr, k, q, fault)) {
            *ok = false;
            return;
        }
        if (q.pictures.size() > before) {
            // An answer that is only a picture gets a placeholder as its text and keeps the
            // picture; one with both keeps the text.
            if (variant.empty()) variant = picturePlaceholder(k);
            else {
                *dropped += static_cast<int>(q.pictures.size() - before);
                q.pictures.resize(before);
                q.notes.push_back("variant " + std::to_string(k) + " shows its text, not its picture");
            }
        }
        // With a single answer only 100 is right. With several, the marks are shared out, so
        // anything above 0 is: answers of 70 and 30 are both correct.
        const bool right = single ? fractionOf(*a) >= 100 : fractionOf(*a) > 0;
        if (single && fractionOf(*a) > 0 && fractionOf(*a) < 100)
            q.notes.push_back("the variant \"" + plainFromHtml(a->textOf("text")) + "\" gave part of the marks: ours counts it wrong");
        correct += right;
        task.variants.push_back({variant, right});
    }
    if (correct == 0) {
        q.skipped = "no answer is marked correct";
        return;
    }
    // The mere presence of <shownumcorrect> selects MultipleN; its content is not looked at.
    task.kind = single ? QuizTask::Kind::Single : question.child("shownumcorrect") ? QuizTask::Kind::MultipleN : QuizTask::Kind::Multiple;
    if (single && correct > 1) {
        q.skipped = "a single answer question with several fully correct answers";
        return;
    }
    q.task = task;
}

// Serves typed text and numbers alike. An early return leaves q.task unset, so one answer that
// cannot be taken over skips the whole question.
void readShortAnswer(const Node& question, const std::string& text, QuizQuestion& q, bool numerical)
{
    QuizTask task;
    task.kind = QuizTask::Kind::Entry;
    auto [body, prompt] = splitPrompt(markupFromHtml(text));
    task.text = body;
    std::vector<std::string> accepted;
    for (const Node* a : question.all("answer")) {
        const std::string answer = plainFromHtml(a->textOf("text"));
        if (fractionOf(*a) < 100) {
            q.notes.push_back("the answer \"" + answer + "\" gave part of the marks or none: it is not accepted");
            continue;
        }
        if (numerical) {
            // A missing <tolerance> reads as 0, an exact answer. The * is refused as well, as it
            // stands for any number.
            const double tolerance = std::strtod(a->textOf("tolerance").c_str(), nullptr);
            if (tolerance != 0 || answer == "*") {
                q.skipped = "a numerical answer with a tolerance: ours accepts only answers written out";
                return;
            }
            accepted.push_back(answer);
            // "2.5" is accepted as "2,5" too.
            if (answer.find('.') != std::string::npos) {
                std::string comma = answer;
                std::replace(comma.begin(), comma.end(), '.', ',');
                accepted.push_back(comma);
            }
            continue;
        }
        if (answer.find('*') != std::string::npos) {
            q.skipped = "an answer with the wildcard *: ours accepts only answers written out";
            return;
        }
        accepted.push_back(answer);
    }
    if (accepted.empty()) {
        q.skipped = "no answer is fully correct";
        return;
    }
    if (!numerical && !yes(question.textOf("usecase")))
        q.notes.push_back("the answers were judged regardless of letter case: ours tells capitals from small letters");
    task.entries.push_back({prompt, accepted});
    q.task = task;
}

// Types without a counterpart, with the reason shown for each. readQuestion looks here first, so a
// type listed here never reaches a reader; to support one, take its entry out as well as adding a
// branch.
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

std::size_t filesIn(const Node& node)
{
    std::size_t n = node.name == "file" ? 1 : 0;
    for (const auto& c : node.children) n += filesIn(c);
    return n;
}

// Returns false only for a picture that cannot be decoded, and then adds nothing to the list. A
// category is not a question: it only renames the quiz, and the last usable one wins.
bool readQuestion(const Node& question, int number, QuizFile* out, QuizFault* fault)
{
    const std::string type = question.attribute("type");
    if (type == "category") {
        if (const std::string title = lastSegment(question.textOf("category")); !title.empty()) out->title = title;
        return true;
    }
    QuizQuestion q;
    q.line = question.line;
    q.number = number;
    q.name = plainFromHtml(question.textOf("name"));
    const std::string text = question.textOf("questiontext");
    if (!picturesOf(question.child("questiontext"), 0, q, fault)) return false;
    bool ok = true;
    int dropped = 0;
    if (const auto it = unmatchedTypes().find(type); it != unmatchedTypes().end()) {
        q.skipped = it->second;
    } else if (type == "multichoice") {
        readChoice(question, text, q, fault, &ok, &dropped);
    } else if (type == "truefalse") {
        QuizTask task;
        task.kind = QuizTask::Kind::Single;
        task.text = markupFromHtml(text);
        // Only the answer whose text is "true" decides: with a fraction of 0 the statement is
        // false and "Неправильно" becomes the correct variant.
        bool truth = true;
        for (const Node* a : question.all("answer"))
            if (plainFromHtml(a->textOf("text")) == "true") truth = fractionOf(*a) > 0;
        task.variants = {{"Правильно", truth}, {"Неправильно", !truth}};
        q.task = task;
    } else if (type == "shortanswer" || type == "numerical") {
        readShortAnswer(question, text, q, type == "numerical");
    } else if (type == "matching") {
        QuizTask task;
        task.kind = QuizTask::Kind::Matching;
        task.text = markupFromHtml(text);
        // A second counterpart without a left side sets q.skipped; the loop still runs on, but the
        // task is then not stored.
        for (const Node* sub : question.all("subquestion")) {
            const std::string left = markupFromHtml(sub->textOf("text")), right = markupFromHtml(sub->textOf("answer"));
            if (!left.empty()) task.pairs.push_back({left, right});
            else if (task.extra) q.skipped = "more than one counterpart that belongs to nothing: ours offers one";
            else task.extra = right;
        }
        if (q.skipped.empty()) q.task = task;
    } else if (type == "ordering") {
        QuizTask task;
        task.kind = QuizTask::Kind::Sequence;
        task.text = markupFromHtml(text);
        std::vector<std::pair<double, std::string>> items;
        for (const Node* a : question.all("answer")) items.push_back({fractionOf(*a), markupFromHtml(a->textOf("text"))});
        // The fraction serves as the item's place in the sequence. The stable sort leaves items
        // with equal fractions in file order.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [order, item] : items) task.items.push_back(item);
        q.task = task;
    } else if (type == "cloze" || type == "multianswer") {
        readCloze(text, q);
    } else if (type == "gapselect" || type == "ddwtos") {
        readGapSelect(question, text, q);
    } else {
        q.skipped = "a question of the type \"" + type + "\": ours has no task like it";
    }
    if (!ok) return false;
    if (q.task) {
        // Pictures in places no reader looks at, such as feedback. Kept and dropped ones were all
        // counted by filesIn, so the unsigned difference cannot fall below zero: 5 files, 3 kept
        // and 1 dropped leave 1.
        const std::size_t left = filesIn(question) - q.pictures.size() - static_cast<std::size_t>(dropped);
        if (left > 0)
            q.notes.push_back(std::to_string(left) + " picture(s) of its answers are left out: ours shows a picture as the "
                                                     "question's attachment or as a choice variant");
    }
    out->questions.push_back(std::move(q));
    return true;
}

} // namespace

bool readMoodleXml(std::string_view text, QuizFile* out, QuizFault* fault)
{
    *out = QuizFile{};
    QuizFault local;
    // Lets the functions below write to *fault without a test when the caller passed null.
    if (!fault) fault = &local;
    QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Skips the XML declaration, comments and the like up to the root element.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {}
    if (xml.hasError() || xml.atEnd()) {
        *fault = {static_cast<int>(xml.lineNumber()), "not an XML file: " + xml.errorString().toStdString()};
        return false;
    }
    if (xml.name() != QLatin1String("quiz")) {
        *fault = {static_cast<int>(xml.lineNumber()), "a Moodle XML file holds a <quiz>, this one <" + utf8(xml.name()) + ">"};
        return false;
    }
    int number = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // readNode consumes the closing tag of each element it reads, so one met here belongs to
        // <quiz>.
        if (token == QXmlStreamReader::EndElement) break;
        if (token != QXmlStreamReader::StartElement) continue;
        Node node;
        if (!readNode(xml, node, 1, fault)) return false;
        // The node may be only half read when the XML breaks inside it; leaving here keeps it out
        // of the list, and the test after the loop reports the error.
        if (xml.hasError()) break;
        if (node.name != "question") continue;
        // Categories take no number, while skipped questions do.
        if (node.attribute("type") != "category") ++number;
        if (!readQuestion(node, number, out, fault)) return false;
    }
    if (xml.hasError()) {
        *fault = {static_cast<int>(xml.lineNumber()), "the XML is broken here: " + xml.errorString().toStdString()};
        return false;
    }
    return true;
}

// Qt recognises the picture's format from its bytes. Gives nullopt if it cannot read them or
// cannot write the bitmap.
std::optional<std::string> bitmapFromPicture(const std::string& bytes)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return std::nullopt;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has 24 bits a pixel and no alpha channel, so transparency is lost.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return std::nullopt;
    return bmp.toStdString();
}

QuizReaders qtQuizReaders() { return QuizReaders{readMoodleXml, bitmapFromPicture}; }

} // namespace kit
