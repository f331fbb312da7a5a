/*
 * Writes a test folder as a GIFT or Moodle XML question file. exportTestVerb loads the test and
 * hands it to one of two exporters, which take each task through questionOf to a QuizQuestion and
 * then to giftTask or XmlWriter. A task that the target format cannot express sets its skipped
 * string and adds nothing to the output; notes tell of smaller losses. Texts are converted to
 * UTF-8, then to HTML or plain text, and only then escaped for the target format, an order the
 * escaping relies on. The verb prints both lists and derives its exit code from what was skipped.
 */
#include "kit/quiz_export.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/random.h"
#include "formats/registry.h"
#include "formats/test_file.h"
#include "kit/base64.h"
#include "kit/markup_html.h"

#include <cstdio>

namespace kit {
namespace {

// UTF-8 for U+2039, the sign that marks a blank in a passage. The passage is searched after its
// conversion to UTF-8, so the sign is three bytes long there.
const std::string kBlank = "\xE2\x80\xB9";

std::string utf8(TextView t) { return cp1251::toUtf8(t); }
std::string html(TextView t) { return htmlFromMarkup(utf8(t)); }

// The test's title as the name of a category, which quiz programs keep as
// plain text; a slash of the name is doubled in the category's path.
std::string categoryName(TextView title)
{
    // Moodle reads a single slash as a step down to a subcategory. "Sin/Cos" becomes "Sin//Cos"
    // and stays one name.
    std::string name;
    for (char c : plainFromMarkup(utf8(title))) name += c == '/' ? std::string("//") : std::string(1, c);
    return name;
}

// A typed answer or a blank's choice: our texts keep blanks as "_".
std::string plain(TextView t)
{
    std::string s = utf8(t);
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

// Puts a backslash before each sign that has a meaning in GIFT, the backslash included: "a=b"
// becomes "a\=b". It is given finished HTML, so the equals signs and colons inside tags are
// covered as well. GIFT's own signs must be added after this call, or they would be escaped too.
std::string giftEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Characters that end or split an answer of an embedded (cloze) gap.
std::string clozeEscaped(const std::string& s)
{
    // An answer "1/2" becomes "1\/2". This comes before the XML escaping, which open applies to
    // the whole question text at once.
    std::string out;
    for (char c : s) {
        if (std::string_view("}#~/\"\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// A passage split at its blanks, as HTML pieces.
std::vector<std::string> passagePieces(const QuizQuestion& q)
{
    // Gives one piece more than there are blanks, empty ones included: a passage with blanks in
    // the middle and at the end gives three pieces, the last one empty. The text after gap b is
    // therefore pieces[b + 1], and callers need at least as many blanks in the passage as there
    // are entries in q.gaps.
    const std::string passage = utf8(q.passage);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = passage.find(kBlank, from)) != std::string::npos; from = at + kBlank.size())
        pieces.push_back(htmlFromMarkup(passage.substr(from, at - from)));
    pieces.push_back(htmlFromMarkup(passage.substr(from)));
    return pieces;
}

// The text of a question of one answer line, and that line's prompt.
std::string textAndPrompt(const QuizQuestion& q)
{
    // Reads the first line without a test, so q.lines must not be empty; both callers have checked
    // that there is exactly one.
    const std::string prompt = html(q.lines.front().prompt);
    return html(q.text) + (prompt.empty() ? "" : "<br>" + prompt);
}

// A variant's text counts as a picture when a regular file of that name lies directly in the test
// folder. Text with a slash or backslash is never looked up, and an error from the file system
// counts as no picture.
bool isPicture(const std::filesystem::path& folder, TextView text)
{
    if (text.empty() || text.find('/') != TextView::npos || text.find('\\') != TextView::npos) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / utf8(text), ec);
}

// The share of the mark for one correct variant, in percent. correct must be above zero; callers
// ask only for a variant that is marked correct.
std::string fraction(int correct)
{
    char buf[32];
    // Five decimals, with the zeros at the end then cut off: 3 gives "33.33333", and 4 goes from
    // "25.00000" to "25." and then "25". The zeros of "100" survive because the cutting stops at
    // the point, which is removed last.
    std::snprintf(buf, sizeof buf, "%.5f", 100.0 / correct);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Returns the question's text, or an empty string with *skipped set to the reason. *note is set
// only for a task that is written but loses something on the way.
std::string giftTask(const QuizQuestion& q, int n, std::string* skipped, std::string* note)
{
    const std::string head = "::" + std::to_string(n) + "::[html]";
    std::string s;
    switch (q.kind) {
    case QuizKind::Choice: {
        s = head + giftEscaped(html(q.text)) + " {\n";
        for (const QuizVariant& v : q.variants) {
            const std::string text = giftEscaped(html(v.text));
            // With a single answer GIFT needs only = for the right variant and ~ for a wrong one.
            // Otherwise each variant has a weight: with two correct ones, each gets %50% and a
            // wrong one %-100%, so that one wrong tick cancels a full score.
            if (q.single) s += std::string("\t") + (v.correct ? "=" : "~") + text + "\n";
            else s += "\t~%" + (v.correct ? fraction(q.correctCount) : "-100") + "%" + text + "\n";
        }
        if (q.tellsCorrectCount)
            *note = "GIFT cannot say that the pupil is told how many variants are correct: it comes back as multiple choice";
        return s + "}\n";
    }
    case QuizKind::Matching:
        s = head + giftEscaped(html(q.text)) + " {\n";
        for (const auto& [left, right] : q.pairs) s += "\t=" + giftEscaped(html(left)) + " -> " + giftEscaped(html(right)) + "\n";
        // A right side without a left one is Moodle's way to offer a surplus choice that fits no
        // pair.
        if (q.extra) s += "\t= -> " + giftEscaped(html(*q.extra)) + "\n";
        return s + "}\n";
    case QuizKind::ShortAnswer: {
        if (q.lines.size() != 1) {
            *skipped = "GIFT asks one short answer per question, this task has " + std::to_string(q.lines.size()) +
                       " answer lines";
            return {};
        }
        s = head + giftEscaped(textAndPrompt(q)) + " {";
        // Every answer has its own = and so earns the full mark.
        for (const Text& answer : q.lines.front().answers) s += " =" + giftEscaped(plain(answer));
        *note = "GIFT judges short answers regardless of letter case";
        return s + " }\n";
    }
    case QuizKind::Gaps: {
        if (q.gaps.size() != 1) {
            *skipped = "GIFT has one gap per question, this task has " + std::to_string(q.gaps.size()) + " blanks";
            return {};
        }
        const auto pieces = passagePieces(q);
        // The blanks around the gap are the passage's own.
        s = head + giftEscaped(html(q.text) + "<br>" + pieces[0]) + "{";
        const std::vector<Text>& choices = q.gaps.front();
        // The first choice of a gap is the right one, whatever follows: three choices give "{=a ~b
        // ~c}".
        for (std::size_t r = 0; r < choices.size(); ++r) s += std::string(r == 0 ? "=" : " ~") + giftEscaped(plain(choices[r]));
        s += "}" + giftEscaped(pieces[1]) + "\n";
        // GIFT takes a question for one with a missing word only when text follows the closing
        // brace.
        if (pieces[1].empty()) *note = "GIFT reads a gap that ends the question as a choice of answers: it comes back as single choice";
        return s;
    }
    case QuizKind::Ordering: {
        // Moodle's ordering question: its items one a line, as they stand, in their order.
        s = head + giftEscaped(html(q.text)) + "{>" + std::to_string(q.items.size()) + " ALL VERTICAL ABSOLUTE_POSITION\n";
        for (std::size_t k = 0; k < q.items.size(); ++k) {
            const std::string item = html(q.items[k]);
            // Items are not escaped, so a brace would end the answer block early, and #### would
            // start GIFT's general feedback. One such item drops the whole task, and the text
            // built so far is thrown away.
            if (item.find_first_of("{}") != std::string::npos || item.find("####") != std::string::npos) {
                *skipped = "GIFT writes the items of an ordering question as they stand, and item " + std::to_string(k + 1) +
                           " holds a formula's braces";
                return {};
            }
            s += item + "\n";
        }
        return s + "}\n";
    }
    case QuizKind::None: break;
    }
    *skipped = "GIFT has no " + q.word + " question";
    return {};
}

// Moodle XML: one <question> per task, pictures embedded.
class XmlWriter {
public:
    explicit XmlWriter(const std::filesystem::path& folder) : folder_(folder) {}

    // Sets n_ first, since open uses it for the question's name and for the name of its picture.
    // Every branch that writes a question closes the element that open has begun.
    std::string question(const QuizQuestion& q, int n, std::string* skipped)
    {
        n_ = n;
        switch (q.kind) {
        case QuizKind::Choice: {
            std::string s = open("multichoice", html(q.text));
            s += std::string("  <single>") + (q.single ? "true" : "false") + "</single>\n";
            s += "  <shuffleanswers>true</shuffleanswers>\n  <answernumbering>ABCD</answernumbering>\n";
            // variant is an argument of answer, so it runs first and has stored a picture's data
            // by the time answer puts it in. Weights are as in GIFT, except that a single answer
            // has "100" or "0" written out.
            for (const QuizVariant& v : q.variants)
                s += answer(q.single ? (v.correct ? "100" : "0") : (v.correct ? fraction(q.correctCount) : "-100"),
                            variant(v.text));
            return s + "</question>\n";
        }
        case QuizKind::Matching: {
            std::string s = open("matching", html(q.text)) + "  <shuffleanswers>true</shuffleanswers>\n";
            // left arrives as finished HTML and right as the test's own text. That lets the
            // surplus choice pass an empty left side, which Moodle reads as a choice without a
            // question.
            auto sub = [&](const std::string& left, TextView right) {
                s += "  <subquestion format=\"html\">\n    <text>" + xmlEscaped(left) + "</text>\n    <answer><text>" +
                     xmlEscaped(html(right)) + "</text></answer>\n  </subquestion>\n";
            };
            for (const auto& [left, right] : q.pairs) sub(html(left), right);
            if (q.extra) sub("", *q.extra);
            return s + "</question>\n";
        }
        case QuizKind::ShortAnswer: {
            if (q.lines.size() == 1) {
                // usecase 1 makes Moodle tell capital from small letters, which the GIFT export
                // cannot ask for.
                std::string s = open("shortanswer", textAndPrompt(q)) + "  <usecase>1</usecase>\n";
                for (const Text& a : q.lines.front().answers) s += answer("100", xmlEscaped(plain(a)));
                return s + "</question>\n";
            }
            // Several answer lines: one embedded short answer gap per line.
            std::string text = html(q.text);
            // The _C in the type makes the gap heed letter case. Answers "x" and "y" give
            // "{1:SHORTANSWER_C:=x~=y}", where each = marks a fully right answer.
            for (const QuizLine& line : q.lines) {
                text += "<br>" + html(line.prompt) + " {1:SHORTANSWER_C:";
                for (std::size_t l = 0; l < line.answers.size(); ++l)
                    text += (l > 0 ? "~=" : "=") + clozeEscaped(plain(line.answers[l]));
                text += "}";
            }
            return open("cloze", text) + "</question>\n";
        }
        case QuizKind::Gaps: {
            const auto pieces = passagePieces(q);
            std::string text = html(q.text) + "<br>" + pieces[0];
            // Each gap is followed by the piece of passage after it, so the text comes out in its
            // own order. Only the first choice gets =: "{1:MULTICHOICE:=a~b}".
            for (std::size_t b = 0; b < q.gaps.size(); ++b) {
                text += "{1:MULTICHOICE:";
                for (std::size_t r = 0; r < q.gaps[b].size(); ++r)
                    text += (r == 0 ? "=" : "~") + clozeEscaped(plain(q.gaps[b][r]));
                text += "}" + pieces[b + 1];
            }
            return open("cloze", text) + "</question>\n";
        }
        case QuizKind::Ordering: {
            std::string s = open("ordering", html(q.text));
            s += "  <layouttype>VERTICAL</layouttype>\n  <selecttype>ALL</selecttype>\n  <selectcount>0</selectcount>\n"
                 "  <gradingtype>ABSOLUTE_POSITION</gradingtype>\n";
            // For an ordering question the fraction attribute holds the item's place, counted from
            // 1, and not a share of the mark.
            for (std::size_t k = 0; k < q.items.size(); ++k) s += answer(std::to_string(k + 1), variant(q.items[k]));
            return s + "</question>\n";
        }
        case QuizKind::None: break;
        }
        *skipped = "Moodle XML has no " + q.word + " question";
        return {};
    }

private:
    // Begins the question element and leaves it open for the caller's answers. text must not be
    // escaped for XML yet, as that happens here.
    std::string open(const char* type, const std::string& text)
    {
        std::string s = std::string("<question type=\"") + type + "\">\n  <name><text>" + std::to_string(n_) +
                        "</text></name>\n  <questiontext format=\"html\">\n    <text>" + xmlEscaped(text);
        const std::string attachment = "D" + std::to_string(n_) + ".bmp";
        // The task's picture is found by its name alone, D3.bmp for task 3. Its data must stand
        // inside questiontext, because Moodle looks there for the file that @@PLUGINFILE@@ refers
        // to.
        if (isPicture(folder_, attachment)) {
            s += xmlEscaped("<br><img src=\"@@PLUGINFILE@@/" + attachment + "\">") + "</text>\n" + file(attachment);
        } else {
            s += "</text>\n";
        }
        return s + "  </questiontext>\n  <defaultgrade>1</defaultgrade>\n";
    }

    // A variant's text, or the picture the variant names.
    std::string variant(TextView text)
    {
        if (!isPicture(folder_, text)) return xmlEscaped(html(text));
        // Held back until answer runs, since the file element belongs after the answer's text and
        // not in it.
        pendingFile_ = file(utf8(text));
        return xmlEscaped("<img src=\"@@PLUGINFILE@@/" + utf8(text) + "\">");
    }

    // The text must come escaped already, unlike the one given to open.
    std::string answer(const std::string& fraction, const std::string& escapedText)
    {
        std::string s = "  <answer fraction=\"" + fraction + "\" format=\"html\">\n    <text>" + escapedText + "</text>\n";
        s += pendingFile_;
        // Without this the next answer would carry the same picture again.
        pendingFile_.clear();
        return s + "  </answer>\n";
    }

    // An unreadable file gives an empty string, and the export goes on.
    std::string file(const std::string& name)
    {
        const auto bytes = files::read(folder_ / name);
        if (!bytes) return {};
        return "    <file name=\"" + xmlEscaped(name) + "\" path=\"/\" encoding=\"base64\">" + base64Encode(*bytes) + "</file>\n";
    }

    std::filesystem::path folder_;
    int n_ = 0;
    // The file element of the variant now being written, empty between answers.
    std::string pendingFile_;
};

// A task of no format the program knows makes no question.
QuizQuestion questionOf(const TTestTask& t)
{
    const FormatDefinition* format = findFormat(t.format);
    return format ? format->quizQuestion(t) : QuizQuestion{};
}

} // namespace

ExportedQuiz exportGift(const TTest& test, const std::filesystem::path& folder)
{
    ExportedQuiz quiz;
    // The title appears twice: as a comment line for the reader, and as the category into which
    // Moodle puts the questions that follow.
    quiz.text = "// " + plainFromMarkup(utf8(test.title)) + "\n$CATEGORY: $course$/top/" + categoryName(test.title) + "\n";
    if (markupIsFormatted(utf8(test.title)))
        quiz.notes.push_back({0, "a GIFT category is plain text: the title is written without its formatting"});
    // Tasks are counted from 1 and lie in test.tasks at their own number. Number 0 in a note
    // stands for the quiz as a whole, as for the title above.
    for (int n = 1; n <= test.taskCount; ++n) {
        std::string skipped, note;
        const std::string q = giftTask(questionOf(test.tasks[n]), n, &skipped, &note);
        if (!skipped.empty()) quiz.skipped.push_back({n, skipped});
        else quiz.text += "\n" + q;
        if (!note.empty()) quiz.notes.push_back({n, note});
        if (isPicture(folder, "D" + std::to_string(n) + ".bmp"))
            quiz.notes.push_back({n, "GIFT carries no pictures: its attachment stays behind"});
    }
    return quiz;
}

// The category element has to come first, as it applies to the questions after it. One writer
// serves all the tasks in turn.
ExportedQuiz exportMoodleXml(const TTest& test, const std::filesystem::path& folder)
{
    ExportedQuiz quiz;
    // The category's description holds the title as it looks; an import reads it back when it reads as the name.
    quiz.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"category\">\n  <category><text>$course$/top/" +
                xmlEscaped(categoryName(test.title)) + "</text></category>\n  <info format=\"html\"><text>" + xmlEscaped(html(test.title)) +
                "</text></info>\n</question>\n";
    XmlWriter writer(folder);
    for (int n = 1; n <= test.taskCount; ++n) {
        std::string skipped;
        const QuizQuestion question = questionOf(test.tasks[n]);
        const std::string q = writer.question(question, n, &skipped);
        if (!skipped.empty()) quiz.skipped.push_back({n, skipped});
        else quiz.text += q;
        if (question.tellsCorrectCount)
            quiz.notes.push_back({n, "Moodle XML cannot say that the pupil is told how many variants are correct: it comes back "
                                     "as multiple choice"});
    }
    quiz.text += "</quiz>\n";
    return quiz;
}

// Returns 2 for a wrong call, 1 when nothing was written, 3 when the file was written without some
// of the tasks, and 0 when all of them are in it.
int exportTestVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    std::string format;
    // The folder and the target are the first two arguments, so options are looked for from the
    // third. The bound keeps a --format at the very end from reading past the list, and of several
    // the last one counts.
    for (std::size_t i = 2; i + 1 < args.size(); ++i)
        if (args[i] == "--format") format = args[i + 1];
    if (args.size() < 4 || (format != "gift" && format != "moodle-xml")) {
        std::fprintf(err, "usage: sot-kit export-test TEST_FOLDER OUT --format gift|moodle-xml\n");
        return 2;
    }
    const std::filesystem::path folder = args[0], target = args[1];
    TTest test;
    Random random(1);
    const LoadResult report = loadTest(folder, test, random, nullptr, LoadOptions{false});
    if (!report.loaded()) {
        std::fprintf(err, "%s: %s\n", folder.c_str(), cp1251::toUtf8(loadFailureMessage(report.failure)).c_str());
        return 1;
    }
    const ExportedQuiz quiz = format == "gift" ? exportGift(test, folder) : exportMoodleXml(test, folder);
    for (const auto& [n, reason] : quiz.skipped) std::fprintf(err, "%s: task %d skipped: %s\n", folder.c_str(), n, reason.c_str());
    for (const auto& [n, note] : quiz.notes) {
        if (n == 0) std::fprintf(err, "%s: note: %s\n", folder.c_str(), note.c_str());
        else std::fprintf(err, "%s: task %d: note: %s\n", folder.c_str(), n, note.c_str());
    }
    // Each skipped task has exactly one entry, so equal counts mean that no question was made. A
    // test without tasks meets this too. The target file is left alone in that case.
    if (static_cast<int>(quiz.skipped.size()) == test.taskCount) {
        std::fprintf(err, "%s: no task can be written in this format; nothing written\n", folder.c_str());
        return 1;
    }
    if (!files::writeAtomic(target, quiz.text)) {
        std::fprintf(err, "%s: cannot be written\n", target.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %d tasks written, %zu skipped\n", target.c_str(), test.taskCount - static_cast<int>(quiz.skipped.size()),
                 quiz.skipped.size());
    return quiz.skipped.empty() ? 0 : 3;
}

} // namespace kit
