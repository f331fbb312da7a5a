// GIFT: questions separated by blank lines, "//" comment lines, "$CATEGORY:"
// lines, an optional ::title:: and [format], and the answers in braces;
// the characters ~ = # { } : are written with a backslash where they mean
// themselves. Each question is read the way Moodle reads it: its type from
// the signs in its braces, a blank line where answers stand inside the text,
// "####" general feedback, a [format] for the text and for every answer.
#include "kit/quiz_file.h"
#include "kit/quiz_markup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kit {
namespace {

// The casts matter: bytes of UTF-8 letters may be negative as char, which isspace does not allow.
std::string trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// The first of `chars` at or after `from` that no backslash escapes.
std::size_t findUnescaped(std::string_view s, std::string_view chars, std::size_t from = 0)
{
    // A backslash takes the next character with it, whatever that is: in "a\=b=c" a search for =
    // gives 4, not 2.
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (chars.find(s[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

std::size_t findUnescapedText(std::string_view s, std::string_view what, std::size_t from = 0)
{
    // Adding on the left keeps the test right for a text shorter than `what`, where a subtraction
    // of unsigned sizes would wrap. Only the start of a match has to be unescaped.
    for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (s.substr(i, what.size()) == what) return i;
    }
    return std::string_view::npos;
}

std::size_t findLastUnescapedText(std::string_view s, std::string_view what)
{
    std::size_t found = std::string_view::npos;
    // Goes on one character after each find, so overlapping finds count: in "#####" the last
    // "####" starts at 1.
    for (std::size_t at = 0; (at = findUnescapedText(s, what, at)) != std::string_view::npos; ++at) found = at;
    return found;
}

// Pieces of s split at every unescaped `c`; the first piece is what stands before the first.
std::vector<std::string> splitUnescaped(std::string_view s, char c)
{
    // "=a=b" split at = gives "", "a" and "b", and a text without the sign gives itself as one
    // piece. Callers therefore drop a blank first piece. Escapes stay in the pieces, to be undone
    // after the splitting.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = findUnescaped(s, std::string_view(&c, 1), from)) != std::string_view::npos; from = at + 1)
        pieces.emplace_back(s.substr(from, at - from));
    pieces.emplace_back(s.substr(from));
    return pieces;
}

// Undoes the escapes of the format's signs and turns \n into a line end; a backslash before
// anything else stays, as does one at the very end. It must run after the signs have been searched
// for, and once only: the file's \\n becomes \n, which a second pass would turn into a line end.
std::string unescape(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (std::string_view("~=#{}:\\").find(n) != std::string_view::npos) {
                out += n;
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Braces opened on a line minus those closed, escapes left out.
int braceBalance(std::string_view line)
{
    // A line that opens and closes its braces gives 0, "{=a" gives 1 and a closing line "}" gives
    // -1; readGift adds these up over the lines.
    int balance = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
            continue;
        }
        balance += line[i] == '{' ? 1 : line[i] == '}' ? -1 : 0;
    }
    return balance;
}

// The lines of one question joined by line ends, with the numbers of its first and last line and
// the category in force when it began.
struct Block {
    int line = 0, lastLine = 0;
    std::string text;
    std::string categoryPath;
};

// A text that may start with its own [format]; without one it has `fallback`.
struct Formatted {
    std::string text; // escaped still
    TextFormat format = TextFormat::MoodleAuto;
};

Formatted withFormat(std::string_view s, TextFormat fallback)
{
    std::string t = trim(s);
    // Brackets count as a format only when giftTextFormat knows the name in them; otherwise they
    // stay as part of the text.
    if (!t.empty() && t[0] == '[') {
        const auto close = t.find(']');
        if (close != std::string::npos)
            if (const auto f = giftTextFormat(t.substr(1, close - 1))) return {trim(t.substr(close + 1)), *f};
    }
    return {t, fallback};
}

// One answer of the braces: its mark, weight in percent and text (its
// feedback after # cut off).
struct Answer {
    char mark = '=';
    double weight = 0;
    Formatted text;
};

// "%50%" at the start of an answer, as Moodle reads a weight.
bool takeWeight(std::string& t, double* weight)
{
    // The shortest weight is three characters long, such as "%5%".
    if (t.size() < 3 || t[0] != '%') return false;
    const auto close = t.find('%', 1);
    if (close == std::string::npos) return false;
    const std::string w = t.substr(1, close - 1);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // The number must fill the space between the signs. "%%" needs its own test, since an empty
    // text also ends at once. When the weight is refused, the text and the weight are left as they
    // were.
    if (w.empty() || *end != '\0') return false;
    *weight = v;
    t = trim(t.substr(close + 1));
    return true;
}

// Takes the parts off in the order they stand: weight, then feedback, then format.
// "%50%[html]a#no" gives weight 50, the HTML format and the text "a". Without a weight of its own
// the answer keeps defaultWeight.
Answer answerOf(std::string_view piece, char mark, double defaultWeight, TextFormat format)
{
    Answer a;
    a.mark = mark;
    std::string t = trim(piece);
    a.weight = defaultWeight;
    takeWeight(t, &a.weight);
    const std::size_t feedback = findUnescaped(t, "#");
    // Without feedback the position is npos, which min turns into the whole length.
    a.text = withFormat(std::string_view(t).substr(0, std::min(feedback, t.size())), format);
    return a;
}

std::string firstWords(const std::string& s)
{
    std::string plain = plainFromHtml(s);
    if (plain.size() > 60) {
        // The cut steps back over UTF-8 continuation bytes so as not to split a letter: a two-byte
        // letter in bytes 59 and 60 is left out whole and the cut falls at 59.
        std::size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) --cut;
        plain = plain.substr(0, cut) + "…";
    }
    return plain;
}

// What a question reads from its block before its answers are looked at.
struct Question {
    std::string markup; // the text, a gap mark where missing-word answers stand
    bool missingWord = false;
    TextFormat format = TextFormat::MoodleAuto;
    std::string body;   // the answers in braces, escaped still
    HtmlFindings found;
};

// Escapes are undone before the format is applied, so an escaped sign reaches the markup as the
// plain sign.
std::string markupOf(const Formatted& f, HtmlFindings* found) { return markupFromText(unescape(f.text), f.format, found); }
std::string plainOf(const Formatted& f) { return plainFromText(unescape(f.text), f.format); }

// Reads all answers with their weights first, then takes one of two ways. With an = there must be
// exactly one answer of full marks, which gives a single choice or, with text after the braces, a
// gap with a list of choices. Without one, each answer of positive weight is correct. A question
// that cannot be taken gets its reason in skipped and no task.
void readChoice(const Question& g, QuizQuestion& q)
{
    // Every "=" marks an answer of full marks and makes the question a single choice.
    const bool single = findUnescaped(g.body, "=") != std::string::npos;
    std::vector<Answer> answers;
    // Every unescaped = starts an answer as ~ does, as Moodle reads them.
    std::string body;
    // Puts a ~ before each unescaped =, so that one split finds both kinds of answer: "=a~b"
    // becomes "~=a~b" and splits into "", "=a" and "b".
    body.reserve(g.body.size() + 16);
    for (std::size_t i = 0; i < g.body.size(); ++i) {
        // An escaped pair is copied whole, so \= starts no answer and is still escaped for the
        // later steps.
        if (g.body[i] == '\\' && i + 1 < g.body.size()) {
            body += g.body[i];
            body += g.body[++i];
            continue;
        }
        if (g.body[i] == '=') body += '~';
        body += g.body[i];
    }
    const auto pieces = splitUnescaped(body, '~');
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k == 0 && trim(pieces[0]).empty()) continue;
        std::string p = trim(pieces[k]);
        // The = means 100 percent unless a weight follows it: "=%50%a" weighs 50. An answer after
        // ~ starts from 0.
        const bool full = !p.empty() && p[0] == '=';
        answers.push_back(answerOf(full ? std::string_view(p).substr(1) : std::string_view(p), full ? '=' : '~',
                                   full ? 100 : 0, g.format));
    }
    if (answers.size() < 2) {
        q.skipped = "a choice question with fewer than two answers";
        return;
    }
    QuizTask task;
    // A copy, as the question is const: it begins with what the text held, and the answers add
    // theirs.
    HtmlFindings found = g.found;
    if (single) {
        // Weights are counted, not signs: "~%100%b" is as fully correct as "=b", and "=a=b" is
        // refused with two.
        const auto full = std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.weight >= 100; });
        if (full != 1) {
            q.skipped = "a single answer question with " + std::to_string(full) + " fully correct answers: ours has one";
            return;
        }
        for (const auto& a : answers)
            if (a.weight > 0 && a.weight < 100)
                q.notes.push_back("the answer \"" + plainOf(a.text) + "\" gave part of the marks: ours counts it wrong");
        if (g.missingWord) {
            task.kind = QuizTask::Kind::Completion;
            splitCloze(g.markup, task);
            // The correct choice is put first and the others follow in file order:
            // "~red=blue~green" gives blue, red, green. The count above made sure that there is
            // just one to put there.
            std::vector<std::string> choices;
            for (const auto& a : answers)
                if (a.weight >= 100) choices.insert(choices.begin(), plainOf(a.text));
                else choices.push_back(plainOf(a.text));
            task.blanks.push_back(choices);
            q.task = task;
            return;
        }
        task.kind = QuizTask::Kind::Single;
        task.text = withoutGaps(g.markup);
        for (const auto& a : answers) task.variants.push_back({markupOf(a.text, &found), a.weight >= 100});
    } else {
        // Below zero means that no correct answer has been met yet; the first positive weight
        // replaces it and the others are compared with it. Weights 50 and 50 pass silently, 60 and
        // 40 bring a note.
        double first = -1;
        bool unequal = false;
        for (const auto& a : answers) {
            if (a.weight <= 0) continue;
            if (first < 0) first = a.weight;
            unequal = unequal || a.weight != first;
        }
        // Without an = an answer is wrong by default, so "~a~b" with no weights ends here.
        if (first < 0) {
            q.skipped = "no answer is marked correct";
            return;
        }
        if (unequal) q.notes.push_back("its correct variants weighed differently: ours weighs them alike");
        task.kind = QuizTask::Kind::Multiple;
        task.text = withoutGaps(g.markup);
        for (const auto& a : answers) task.variants.push_back({markupOf(a.text, &found), a.weight > 0});
    }
    for (const auto& src : found.pictures)
        q.notes.push_back("the picture \"" + src + "\" is not in the file (GIFT carries no pictures) and is left out");
    q.task = task;
}

// Splits at = and then each piece at its first unescaped arrow: "=a -> b" gives the pair a and b.
// The task is stored only after the last pair, so a bad pair leaves the question without one.
void readMatching(const Question& g, QuizQuestion& q)
{
    const auto pieces = splitUnescaped(g.body, '=');
    QuizTask task;
    task.kind = QuizTask::Kind::Matching;
    task.text = withoutGaps(g.markup);
    HtmlFindings found = g.found;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k == 0 && trim(pieces[0]).empty()) continue;
        const std::string p = trim(pieces[k]);
        const auto arrow = findUnescapedText(p, "->");
        if (arrow == std::string::npos) {
            q.skipped = "a matching question with an answer that is no pair (left -> right)";
            return;
        }
        // The left side may carry its own [format], while the right side is taken as plain text.
        const std::string left = markupOf(withFormat(std::string_view(p).substr(0, arrow), g.format), &found);
        const std::string right = markupFromPlain(trim(unescape(std::string_view(p).substr(arrow + 2))));
        // A pair that addPair turns down ends the reading, again with no task stored.
        if (!addPair(task, left, right, q)) return;
    }
    q.task = task;
}

// Collects the fully correct answers. Without any = the whole body is one piece and so one answer
// of weight 100, as in "{word}".
void readShortAnswer(const Question& g, QuizQuestion& q)
{
    const auto pieces = splitUnescaped(g.body, '=');
    std::vector<std::string> accepted;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k == 0 && trim(pieces[0]).empty()) continue;
        const Answer a = answerOf(pieces[k], '=', 100, g.format);
        const std::string text = trim(unescape(a.text.text));
        // Tested for full answers only: one with less weight is not accepted anyway, so a wildcard
        // in it does no harm.
        if (a.weight >= 100 && hasWildcard(text)) {
            q.skipped = "the answer \"" + text + "\" holds Moodle's wildcard *, which stands for any text: ours accepts "
                        "only answers written out";
            return;
        }
        // Answers worth nothing are dropped without a note, since leaving them out changes no
        // result.
        if (a.weight <= 0) continue;
        if (a.weight < 100) {
            q.notes.push_back("the answer \"" + text + "\" gave part of the marks: ours accepts only the fully correct answers");
            continue;
        }
        // unescape does not touch \*, so such escapes are still in the text here and are removed
        // after the wildcard test.
        accepted.push_back(withoutStarEscapes(text));
    }
    if (accepted.empty()) {
        q.skipped = "no answer is fully correct";
        return;
    }
    // The notes go along because caseForms may have something to add to them.
    q.task = entryTask(g.markup, caseForms(accepted, q.notes));
}

// A number without a tolerance, as Moodle reads "5", "5:0", "5..5".
std::optional<std::string> exactNumber(std::string p)
{
    // Gives back the number as text, not as a value, so its spelling is kept for addNumberForms.
    p = trim(p);
    std::string value = p;
    double tolerance = 0;
    if (const auto range = p.find(".."); range != std::string::npos && range > 0) {
        const std::string lo = trim(p.substr(0, range)), hi = trim(p.substr(range + 2));
        // The ends are compared as numbers: "5..5.0" is exact and gives "5", while "4..6" is a
        // real range and gives nothing.
        if (std::strtod(lo.c_str(), nullptr) != std::strtod(hi.c_str(), nullptr)) return std::nullopt;
        value = lo;
    } else if (const auto colon = p.find(':'); colon != std::string::npos && colon > 0) {
        // "5:0" passes with a tolerance of 0, "5:0.1" is refused below.
        tolerance = std::strtod(p.substr(colon + 1).c_str(), nullptr);
        value = trim(p.substr(0, colon));
    }
    if (tolerance != 0 || value.empty()) return std::nullopt;
    char* end = nullptr;
    // The whole text has to be a number: "5 m" stops at the blank and is refused.
    std::strtod(value.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

// Reads the answers after the leading #. One that has a tolerance or range refuses the whole
// question, unless its weight is below 100, in which case it is passed over first.
void readNumerical(const Question& g, QuizQuestion& q)
{
    std::string body = g.body.substr(1);
    // What follows an unescaped ~ is cut off, so it cannot become part of the number before it.
    if (const auto wrong = findUnescaped(body, "~"); wrong != std::string::npos) body.resize(wrong);
    const auto pieces = splitUnescaped(body, '=');
    std::vector<std::string> accepted;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // "#5" has a single piece that is the answer itself; "#=5=6" starts with an empty piece,
        // which is dropped.
        if (k == 0 && trim(pieces[0]).empty() && pieces.size() > 1) continue;
        const Answer a = answerOf(pieces[k], '=', 100, g.format);
        const std::string text = unescape(a.text.text);
        if (a.weight <= 0) continue;
        if (a.weight < 100) {
            q.notes.push_back("the answer " + text + " gave part of the marks: ours accepts only the fully correct answers");
            continue;
        }
        const auto number = exactNumber(text);
        if (!number) {
            q.skipped = "a numerical answer with a tolerance or a range: ours accepts only answers written out";
            return;
        }
        addNumberForms(*number, accepted);
    }
    if (accepted.empty()) {
        q.skipped = "no answer is fully correct";
        return;
    }
    q.notes.push_back("a number is accepted as written out, with a decimal point or a comma");
    q.task = entryTask(g.markup, accepted);
}

// The ordering question of Moodle's GIFT: "{>N ALL ...", then an item a line.
void readOrdering(const Question& g, QuizQuestion& q)
{
    // Escapes are undone for the whole body at once, so the items below must not be unescaped
    // again.
    const std::string body = unescape(g.body);
    const auto firstEnd = body.find('\n');
    // The rest of the first line after the > sign, or of the whole body when there is no second
    // line.
    std::string options = body.substr(1, firstEnd == std::string::npos ? std::string::npos : firstEnd - 1);
    std::vector<std::string> items;
    // Here `at` stands on the line end before an item, and each round moves it to the next one.
    // Without a first line end it is npos and the loop does not run.
    for (std::size_t at = firstEnd; at != std::string::npos && at < body.size();) {
        const auto end = body.find('\n', at + 1);
        const std::string item = trim(body.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        if (!item.empty()) items.push_back(item);
        at = end;
    }
    for (char& c : options) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Reads the digits at the start: "3 RANDOM" gives 3, and options that start with a word such
    // as ALL give 0.
    const int count = std::atoi(trim(options).c_str());
    const bool subset = options.find("RANDOM") != std::string::npos || options.find("REL") != std::string::npos ||
                        options.find("CONTIG") != std::string::npos;
    // A count of 2 or less, or above the number of items, gives way to 6 or to all items if they
    // are fewer. With 8 items "4 RANDOM" shows 4 and "2 RANDOM" 6, so both are refused; with 5
    // items "2 RANDOM" shows all 5 and is taken.
    const int shown = count > 2 && count <= static_cast<int>(items.size()) ? count : std::min<int>(6, static_cast<int>(items.size()));
    if (subset && shown < static_cast<int>(items.size())) {
        q.skipped = "an ordering question that shows " + std::to_string(shown) + " of its " + std::to_string(items.size()) +
                    " items, chosen anew for every attempt: ours orders them all";
        return;
    }
    QuizTask task;
    task.kind = QuizTask::Kind::Sequence;
    task.text = withoutGaps(g.markup);
    for (const auto& item : items) task.items.push_back(markupFromText(item, TextFormat::MoodleAuto));
    q.task = task;
}

// Takes the question apart from the outside in: title, braces, text with its format, then the type
// from the signs in the braces. Each way out leaves either a task or a reason in skipped. The
// order of the type tests matters, because a sign that decides one type may be ordinary text in
// another.
void readQuestion(const Block& block, QuizQuestion& q)
{
    std::string s = trim(block.text);
    if (s.rfind("::", 0) == 0) {
        const auto close = findUnescapedText(s, "::", 2);
        if (close != std::string::npos) {
            q.name = trim(unescape(s.substr(2, close - 2)));
            s = trim(s.substr(close + 2));
        }
    }
    const std::size_t open = findUnescaped(s, "{");
    // The closing brace is searched for after the opening one; without an opening brace both are
    // npos.
    const std::size_t close = open == std::string::npos ? open : findUnescaped(s, "}", open + 1);
    // Done before the first refusal, so that a skipped question too has a name to be told by.
    if (q.name.empty()) q.name = firstWords(unescape(withFormat(s.substr(0, std::min(open, s.size())), TextFormat::MoodleAuto).text));
    if (open == std::string::npos) {
        q.skipped = "a description without a question: it asks nothing to answer";
        return;
    }
    const std::string after = close == std::string::npos ? "" : s.substr(close + 1);
    // Two pairs of braces on one line balance out and pass readGift's count, so they are caught
    // here.
    if (findUnescaped(after, "{") != std::string::npos) {
        q.skipped = "more than one answer in braces: a question of this format has one";
        return;
    }
    Question g;
    std::string body = trim(s.substr(open + 1, close - open - 1));
    // The general feedback goes before any type is tested, or a ~ or = in it could decide the
    // type.
    if (const auto feedback = findLastUnescapedText(body, "####"); feedback != std::string::npos) body = trim(body.substr(0, feedback));
    g.body = body;
    g.missingWord = !trim(after).empty();
    // With text on both sides the gap mark takes the place of the braces: "The sky is {~red =blue}
    // today" keeps one sentence with a gap in it.
    const Formatted text = withFormat(s.substr(0, open) + (g.missingWord ? kGapMark + after : std::string()), TextFormat::MoodleAuto);
    g.format = text.format;
    g.markup = markupFromText(unescape(text.text), g.format, &g.found);

    // Tested first, since the items of an ordering may hold any of the signs tested below.
    if (!body.empty() && body[0] == '>') return readOrdering(g, q);
    if (body.empty()) {
        q.skipped = "an essay: no task of ours takes a free written answer";
        return;
    }
    // Must come before the test for ~, which a numerical body may hold as well.
    if (body[0] == '#') return readNumerical(g, q);
    // A ~ settles for choice even when an answer holds an arrow; only without it can = with ->
    // mean matching.
    if (findUnescaped(body, "~") != std::string::npos) return readChoice(g, q);
    if (findUnescaped(body, "=") != std::string::npos && findUnescapedText(body, "->") != std::string::npos)
        return readMatching(g, q);
    // Feedback is cut off before the comparison: "TRUE#no#yes" gives "TRUE". The match is exact,
    // so a word in small letters goes on as a short answer.
    const std::string verdict = trim(body.substr(0, std::min(findUnescaped(body, "#"), body.size())));
    if (verdict == "T" || verdict == "TRUE" || verdict == "F" || verdict == "FALSE") {
        QuizTask task;
        task.kind = QuizTask::Kind::Single;
        task.text = withoutGaps(g.markup);
        // The first letter is enough here, as only the four spellings get this far.
        task.variants = {{"Правильно", verdict[0] == 'T'}, {"Неправильно", verdict[0] == 'F'}};
        q.task = task;
        return;
    }
    readShortAnswer(g, q);
}

} // namespace

// Works in two passes: the lines are first gathered into blocks while their braces are counted,
// then each block is read as a question. A fault in the braces stops the first pass, so `out`
// stays empty and the result is false. A question that merely cannot be taken over is kept with
// its reason, and the result is still true. `fault` may be null.
bool readGift(std::string_view text, QuizFile* out, QuizFault* fault)
{
    *out = QuizFile{};
    // The byte order mark would otherwise hide a "::" or "//" at the start of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Block> blocks;
    Block current;
    std::string categoryPath;
    int balance = 0, openedAt = 0, lineNo = 0;
    // Blank blocks are dropped here, so several blank lines in a row make no empty questions.
    auto endBlock = [&] {
        if (!trim(current.text).empty()) blocks.push_back(current);
        current = Block{};
    };
    std::size_t at = 0;
    // The equal case lets the empty line after a last line end through once; the breaks on end ==
    // text.size() then leave the loop.
    while (at <= text.size()) {
        // A line ends at LF, CR LF or a CR alone, as files of every system write them.
        auto end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        // CR LF is stepped over as one line end; taken as two, it would put a blank line after
        // each line and double the line numbers.
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        const std::string bare = trim(line);
        // Skipped even inside braces. The line is counted but ends no block, so a question goes on
        // behind it.
        if (bare.rfind("//", 0) == 0) {
            if (end == text.size()) break;
            continue;
        }
        // Inside open braces such a line is answer text. Outside it ends the question before it,
        // which keeps its old category, and holds for the blocks that follow.
        if (balance == 0 && bare.rfind("$CATEGORY:", 0) == 0) {
            endBlock();
            categoryPath = trim(unescape(bare.substr(10)));
            if (end == text.size()) break;
            continue;
        }
        // A blank line inside open braces does not end the question; it is added to the block
        // below.
        if (bare.empty() && balance == 0) {
            endBlock();
            if (end == text.size()) break;
            continue;
        }
        if (current.text.empty()) {
            current.line = lineNo;
            current.categoryPath = categoryPath;
        } else {
            current.text += '\n';
        }
        current.text += line;
        current.lastLine = lineNo;
        const int before = balance;
        balance += braceBalance(line);
        // Remembers the line where the braces opened, because the fault of a missing } shows only
        // at the end of the text.
        if (before == 0 && balance > 0) openedAt = lineNo;
        if (balance < 0) {
            if (fault) *fault = {lineNo, "a } closes answers that no { opened"};
            return false;
        }
        // Looks at the sum after the whole line, so an answer may span many lines at a balance of
        // 1, but a second { before the } is refused.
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
    // The last question needs no blank line after it.
    endBlock();
    for (const auto& block : blocks) {
        QuizQuestion q;
        q.line = block.line;
        q.lastLine = block.lastLine;
        // Skipped questions are counted too, so the number is the question's place in the file.
        q.number = static_cast<int>(out->questions.size()) + 1;
        q.categoryPath = block.categoryPath;
        q.categoryTitle = markupFromPlain(lastCategoryName(block.categoryPath));
        readQuestion(block, q);
        out->questions.push_back(std::move(q));
    }
    return true;
}

} // namespace kit
