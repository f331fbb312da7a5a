// GIFT: questions separated by blank lines, "//" comment lines, "$CATEGORY:"
// lines, an optional ::title:: and [format], and the answers in braces;
// the characters ~ = # { } : are written with a backslash where they mean
// themselves.
#include "kit/quiz_file.h"
#include "kit/quiz_markup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kit {
namespace {


// Works on a view, so nothing is copied until the end. The cast to unsigned char is needed because
// isspace is undefined for the negative values a UTF-8 byte can have as a plain char.
std::string trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// The first of `chars` at or after `from` that no backslash escapes.
std::size_t findUnescaped(std::string_view s, std::string_view chars, std::size_t from = 0)
{
    // A backslash hides the character after it, so both are stepped over: in "a\=b=c" the search
    // for "=" answers 4, not 2. `from` must not point between a backslash and its character, or an
    // escaped mark would count as a real one. Nothing found gives npos.
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (chars.find(s[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

// The same search for a whole string such as "::" or "->", again stepping over escaped pairs. The
// loop bound keeps the compared piece inside the text.
std::size_t findUnescapedText(std::string_view s, std::string_view what, std::size_t from = 0)
{
    for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (s.substr(i, what.size()) == what) return i;
    }
    return std::string_view::npos;
}

// Run this only after the marks have been searched for: once "\=" has become "=", nothing tells it
// from the start of an answer. A backslash before any other character stays, so "a\=b\q" gives
// "a=b\q", and the two characters \n become a line end.
std::string unescape(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == 'n') { out += '\n'; ++i; continue; }
            if (std::string_view("~=#{}:\\").find(n) != std::string_view::npos) { out += n; ++i; continue; }
        }
        out += s[i];
    }
    return out;
}

// Braces opened on a line minus those closed, escapes left out.
int braceBalance(std::string_view line)
{
    int balance = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') { ++i; continue; }
        balance += line[i] == '{' ? 1 : line[i] == '}' ? -1 : 0;
    }
    return balance;
}

// The source lines of one question, joined with '\n' and with escapes still in place; `line` is
// the number of its first line, counted from 1.
struct Block {
    int line = 0;
    std::string text;
};

struct Answer {
    char mark = '=';  // '=' correct, '~' other
    double weight = 0; // percent
    bool weighted = false;
    std::string text;  // escaped still
};

// Cuts the text in braces at each unescaped = or ~; an answer runs to the next mark and loses its
// feedback from # on. "=Paris#yes ~%50%Lyon" gives '=' "Paris" and '~' "Lyon" with weight 50.
// `stray` reports text before the first mark; with no mark at all the whole body counts as such.
std::vector<Answer> splitAnswers(std::string_view body, bool* stray)
{
    std::vector<Answer> answers;
    std::size_t at = findUnescaped(body, "=~");
    *stray = !trim(body.substr(0, std::min(at, body.size()))).empty();
    while (at != std::string_view::npos) {
        const std::size_t next = findUnescaped(body, "=~", at + 1);
        std::string_view piece = body.substr(at + 1, (next == std::string_view::npos ? body.size() : next) - at - 1);
        Answer a;
        a.mark = body[at];
        const std::size_t feedback = findUnescaped(piece, "#");
        std::string_view text = piece.substr(0, std::min(feedback, piece.size()));
        std::string t = trim(text);
        // A weight stands between two percent signs directly after the mark and may be negative:
        // "%-50%Rome" gives -50 and "Rome". Without the second sign the text stays whole and the
        // answer unweighted.
        if (t.size() > 2 && t[0] == '%') {
            const auto close = t.find('%', 1);
            if (close != std::string::npos) {
                a.weight = std::strtod(t.substr(1, close - 1).c_str(), nullptr);
                a.weighted = true;
                t = trim(t.substr(close + 1));
            }
        }
        a.text = t;
        answers.push_back(a);
        at = next;
    }
    return answers;
}

// A name for a question that has no title. The limit is counted in bytes, not letters.
std::string firstWords(const std::string& s)
{
    std::string plain = plainFromHtml(s);
    if (plain.size() > 60) {
        // The byte at the cut may lie inside a UTF-8 letter; bytes of the form 10xxxxxx continue
        // one, so the cut moves back to where the letter starts.
        std::size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) --cut;
        plain = plain.substr(0, cut) + "…";
    }
    return plain;
}

// A numeric answer written exactly (no tolerance, no range): its forms a
// pupil may type, with a decimal point or a comma.
bool exactNumbers(std::string_view body, std::vector<std::string>* answers)
{
    std::vector<std::string> pieces;
    // Without "=" the whole body up to the feedback is one number; with it, each answer is a
    // number of its own.
    if (findUnescaped(body, "=") == std::string_view::npos) {
        pieces.push_back(std::string(body.substr(0, std::min(findUnescaped(body, "#"), body.size()))));
    } else {
        bool stray = false;
        for (const auto& a : splitAnswers(body, &stray)) {
            // One wrong or partly weighted answer refuses the whole question, since an entry has
            // no way to keep part of the marks.
            if (a.mark != '=' || (a.weighted && a.weight < 100)) return false;
            pieces.push_back(a.text);
        }
    }
    for (auto p : pieces) {
        p = trim(unescape(p));
        // What follows the colon is the tolerance: "5:0" passes as 5, "5:0.1" is refused.
        const auto colon = p.find(':');
        if (colon != std::string::npos) {
            if (std::strtod(p.substr(colon + 1).c_str(), nullptr) != 0) return false;
            p = trim(p.substr(0, colon));
        }
        if (p.empty() || p.find("..") != std::string::npos) return false;
        char* end = nullptr;
        // The number must use up the whole piece: "5 cm" leaves " cm" unread and is refused. The
        // range "1..5" was already turned away above.
        std::strtod(p.c_str(), &end);
        if (*end != '\0') return false;
        answers->push_back(p);
        // "3.14" is stored as "3.14" and also as "3,14"; a whole number is stored once.
        if (p.find('.') != std::string::npos) {
            std::string comma = p;
            std::replace(comma.begin(), comma.end(), '.', ',');
            answers->push_back(comma);
        }
    }
    return !answers->empty();
}

// Leaves by setting either q.task or q.skipped, never both. The order of the tests matters: the
// special bodies (empty, #, true or false) come first because splitAnswers would report them as
// stray text, and matching comes before short answers because its pairs start with = too.
void readQuestion(const Block& block, QuizQuestion& q)
{
    std::string s = trim(block.text);
    // The search for the closing :: starts at 2, past the opening one. If it is missing, the text
    // stays as it is and the name is taken from its first words.
    if (s.rfind("::", 0) == 0) {
        const auto close = findUnescapedText(s, "::", 2);
        if (close != std::string::npos) {
            q.name = trim(unescape(s.substr(2, close - 2)));
            s = trim(s.substr(close + 2));
        }
    }
    HtmlRules rules{true};
    if (!s.empty() && s.front() == '[') {
        const auto close = s.find(']');
        const std::string format = close == std::string::npos ? "" : s.substr(1, close - 1);
        // Only these four names are taken as a format; a question that opens with "[1]" keeps the
        // bracket as text. A line end inside HTML is mere white space, so only html turns
        // lineEndsBreak off.
        if (format == "html" || format == "moodle" || format == "plain" || format == "markdown") {
            rules.lineEndsBreak = format != "html";
            s = trim(s.substr(close + 1));
        }
    }
    const std::size_t open = findUnescaped(s, "{");
    if (q.name.empty()) q.name = firstWords(unescape(s.substr(0, std::min(open, s.size()))));
    if (open == std::string::npos) {
        q.skipped = "a description without a question: it asks nothing to answer";
        return;
    }
    const std::size_t close = findUnescaped(s, "}", open + 1);
    const std::string before = s.substr(0, open);
    // If no closing brace is found, `close` is npos, the computed length is huge and substr stops
    // at the end of the text.
    const std::string body = trim(s.substr(open + 1, close - open - 1));
    const std::string after = close == std::string::npos ? "" : trim(s.substr(close + 1));
    if (findUnescaped(after, "{") != std::string::npos) {
        q.skipped = "more than one answer in braces: a question of this format has one";
        return;
    }
    const std::string rawAfter = close == std::string::npos ? "" : s.substr(close + 1);
    // Text after the braces means that the answer stands inside the sentence, and the gap mark
    // keeps its place. The trimmed `after` serves only for the test; the untrimmed text is joined,
    // so the space after the gap survives.
    const std::string withGap = unescape(before) + (after.empty() ? "" : kGapMark + unescape(rawAfter));
    const std::string questionText = markupFromHtml(withGap, rules);

    QuizTask task;
    if (body.empty()) {
        q.skipped = "an essay: no task of ours takes a free written answer";
        return;
    }
    // exactNumbers may have filled part of its list when it refuses; the list is local here and is
    // dropped with the return.
    if (body[0] == '#') {
        std::vector<std::string> numbers;
        if (!exactNumbers(std::string_view(body).substr(1), &numbers)) {
            q.skipped = "a numerical answer with a tolerance or a range: ours accepts only answers written out";
            return;
        }
        task.kind = QuizTask::Kind::Entry;
        auto [question, prompt] = splitPrompt(withoutGaps(questionText));
        task.text = question;
        task.entries.push_back({prompt, numbers});
        q.notes.push_back("a number is accepted as written out, with a decimal point or a comma");
        q.task = task;
        return;
    }
    // The word before any feedback, in capitals, so "true#well done" becomes "TRUE". The whole
    // word must match: "{=T}" keeps its mark and goes on as an ordinary answer.
    const std::string verdict = [&] {
        std::string v = trim(body.substr(0, std::min(findUnescaped(body, "#"), body.size())));
        for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return v;
    }();
    if (verdict == "T" || verdict == "TRUE" || verdict == "F" || verdict == "FALSE") {
        // Only four words reach this line, so the first letter decides.
        const bool truth = verdict[0] == 'T';
        task.kind = QuizTask::Kind::Single;
        task.text = questionText;
        task.variants = {{"Правильно", truth}, {"Неправильно", !truth}};
        q.task = task;
        return;
    }
    bool stray = false;
    const std::vector<Answer> answers = splitAnswers(body, &stray);
    if (stray || answers.empty()) {
        q.skipped = "the answers in braces start with neither = nor ~";
        return;
    }
    // A single "=" answer with an arrow makes the question a matching one; the loop below then
    // demands that all the others are pairs too.
    const bool matching = std::any_of(answers.begin(), answers.end(), [](const Answer& a) {
        return a.mark == '=' && findUnescapedText(a.text, "->") != std::string::npos;
    });
    if (matching) {
        task.kind = QuizTask::Kind::Matching;
        task.text = questionText;
        for (const auto& a : answers) {
            const auto arrow = findUnescapedText(a.text, "->");
            if (a.mark != '=' || arrow == std::string::npos) {
                q.skipped = "a matching question with an answer that is no pair";
                return;
            }
            // The arrow is found and cut out in the escaped text and each side is unescaped
            // afterwards, so an escaped mark within a side is not taken for the arrow.
            const std::string left = markupFromHtml(unescape(trim(a.text.substr(0, arrow))), rules);
            const std::string right = markupFromHtml(unescape(trim(a.text.substr(arrow + 2))), rules);
            // A pair with nothing on the left, such as "=-> Cairo", offers a counterpart that
            // belongs to nothing. It goes to task.extra, which has room for one.
            if (!left.empty()) {
                task.pairs.push_back({left, right});
            } else if (task.extra) {
                q.skipped = "more than one counterpart that belongs to nothing: ours offers one";
                return;
            } else {
                task.extra = right;
            }
        }
        q.task = task;
        return;
    }
    // With no ~ there is nothing wrong to choose from, so the pupil types the answer.
    const bool shortAnswer = std::all_of(answers.begin(), answers.end(), [](const Answer& a) { return a.mark == '='; });
    if (shortAnswer) {
        std::vector<std::string> accepted;
        for (const auto& a : answers) {
            if (a.weighted && a.weight < 100) {
                q.notes.push_back("the answer \"" + plainFromHtml(unescape(a.text)) +
                                  "\" gave part of the marks: ours accepts only the fully correct answers");
                continue;
            }
            accepted.push_back(plainFromHtml(unescape(a.text)));
        }
        task.kind = QuizTask::Kind::Entry;
        auto [question, prompt] = splitPrompt(withoutGaps(questionText));
        task.text = question;
        task.entries.push_back({prompt, accepted});
        q.notes.push_back("the answers were judged regardless of letter case: ours tells capitals from small letters");
        q.task = task;
        return;
    }
    // "=" counts as 100 whatever weight is written, "~" as its own weight, and anything above 0 is
    // correct. "=A ~B" gives correct 1 and marked 1, a single choice; "~%50%A ~%50%B ~C" gives
    // correct 2 and marked 0, a multiple one.
    int correct = 0, marked = 0;
    double firstWeight = -1;
    bool unequal = false;
    for (const auto& a : answers) {
        const double weight = a.mark == '=' ? 100 : a.weight;
        if (weight <= 0) continue;
        ++correct;
        marked += a.mark == '=';
        // -1 means that no weight has been seen yet; it cannot clash with a real one, as weights
        // of 0 or less were passed over.
        if (firstWeight < 0) firstWeight = weight;
        unequal = unequal || weight != firstWeight;
    }
    if (correct == 0) {
        q.skipped = "no answer is marked correct";
        return;
    }
    // "=" marks the one correct answer; weighted "~" answers are chosen together.
    const bool single = correct == 1 && marked == 1;
    // A single choice with text behind the braces is a blank in a sentence and becomes a
    // completion.
    if (single && !after.empty()) {
        task.kind = QuizTask::Kind::Completion;
        splitCloze(questionText, task);
        // The correct choice goes to the front of a blank's list, wherever it stood: "~Lyon
        // =Paris" gives Paris, Lyon.
        std::vector<std::string> choices;
        for (const auto& a : answers)
            if (a.mark == '=') choices.insert(choices.begin(), plainFromHtml(unescape(a.text)));
            else choices.push_back(plainFromHtml(unescape(a.text)));
        task.blanks.push_back(choices);
        q.task = task;
        return;
    }
    task.kind = single ? QuizTask::Kind::Single : QuizTask::Kind::Multiple;
    task.text = withoutGaps(questionText);
    for (const auto& a : answers)
        task.variants.push_back({markupFromHtml(unescape(a.text), rules), a.mark == '=' || a.weight > 0});
    if (unequal) q.notes.push_back("its correct variants weighed differently: ours weighs them alike");
    q.task = task;
}

// Keeps the last step of the path: "$course$/top/Rivers" gives "Rivers". A bare "top" or a step
// that starts with $ gives an empty string, which the caller takes as no title.
std::string categoryTitle(std::string path)
{
    path = trim(path);
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) path = path.substr(slash + 1);
    if (path == "top" || path.rfind("$", 0) == 0) return {};
    return path;
}

} // namespace

// Works in two passes: first the lines are gathered into blocks and the braces counted, then each
// block becomes a question. A brace error therefore returns false before any question is stored,
// while a question that cannot be converted stays in the list with its reason. `fault` may be
// null.
bool readGift(std::string_view text, QuizFile* out, QuizFault* fault)
{
    *out = QuizFile{};
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a "//", "::" or
    // "$CATEGORY:" there.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Block> blocks;
    Block current;
    int balance = 0, openedAt = 0, lineNo = 0;
    // Closes the block being gathered; a blank one is dropped, so several empty lines in a row
    // make no empty questions.
    auto endBlock = [&] {
        if (!trim(current.text).empty()) blocks.push_back(current);
        current = Block{};
    };
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        at = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string bare = trim(line);
        // Comment lines vanish even between braces and do not end a block, but they are counted,
        // so reported line numbers agree with the file.
        if (bare.rfind("//", 0) == 0) continue;
        // Inside open braces such a line is part of the answers. Of several categories the last
        // one with a usable title names the quiz.
        if (balance == 0 && bare.rfind("$CATEGORY:", 0) == 0) {
            endBlock();
            if (const std::string title = categoryTitle(unescape(bare.substr(10))); !title.empty()) out->title = title;
            continue;
        }
        // Only a blank line outside braces ends a question; answers may have blank lines between
        // them.
        if (bare.empty() && balance == 0) {
            endBlock();
            continue;
        }
        if (current.text.empty()) current.line = lineNo;
        else current.text += '\n';
        current.text += line;
        const int before = balance;
        balance += braceBalance(line);
        // Remembered for the message about braces never closed, which shows only at the end of the
        // text, far from its cause.
        if (before == 0 && balance > 0) openedAt = lineNo;
        if (balance < 0) {
            if (fault) *fault = {lineNo, "a } closes answers that no { opened"};
            return false;
        }
        if (balance > 1) {
            if (fault) *fault = {lineNo, "a { opens answers inside answers (write \\{ for a brace of the text)"};
            return false;
        }
        if (end == text.size()) break;
    }
    if (balance != 0) {
        if (fault) *fault = {openedAt, "the answers opened with { here are never closed by }"};
        return false;
    }
    endBlock();
    for (const auto& block : blocks) {
        QuizQuestion q;
        q.line = block.line;
        // Skipped questions take a number too, so numbers follow the order of the blocks.
        q.number = static_cast<int>(out->questions.size()) + 1;
        readQuestion(block, q);
        out->questions.push_back(std::move(q));
    }
    return true;
}

} // namespace kit
