#include "kit/quiz_export.h"
#include "content/test_loader.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/random.h"
#include "kit/base64.h"
#include "kit/markup_html.h"

#include <cstdio>

namespace kit {
namespace {

const std::string kBlank = "\xE2\x80\xB9";

std::string utf8(TextView t) { return cp1251::toUtf8(t); }
std::string html(TextView t) { return htmlFromMarkup(utf8(t)); }

// The test's title as the name of a category, which quiz programs keep as
// plain text; a slash of the name is doubled in the category's path.
std::string categoryName(TextView title)
{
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

std::string giftEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string xmlEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Characters that end or split an answer of an embedded (cloze) gap.
std::string clozeEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (std::string_view("}#~/\"\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// A completion passage split at its blanks, as HTML pieces.
std::vector<std::string> passagePieces(const TTestTask& t)
{
    const std::string passage = utf8(t.variants[1]);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = passage.find(kBlank, from)) != std::string::npos; from = at + kBlank.size())
        pieces.push_back(htmlFromMarkup(passage.substr(from, at - from)));
    pieces.push_back(htmlFromMarkup(passage.substr(from)));
    return pieces;
}

std::string textAndPrompt(const TTestTask& t)
{
    const std::string prompt = html(t.variants[1]);
    return html(t.text) + (prompt.empty() ? "" : "<br>" + prompt);
}

const char* formatWord(TTaskFormat f)
{
    switch (f) {
    case TTaskFormat::SingleChoice: return "single choice";
    case TTaskFormat::MultipleChoice: return "multiple choice";
    case TTaskFormat::MultipleChoiceN: return "multiple choice with N";
    case TTaskFormat::DirectEntry: return "direct entry";
    case TTaskFormat::Sequence: return "sequence";
    case TTaskFormat::Matching: return "matching";
    case TTaskFormat::Restoration: return "restoration";
    case TTaskFormat::Completion: return "completion";
    }
    return "";
}

bool isPicture(const std::filesystem::path& folder, TextView text)
{
    if (text.empty() || text.find('/') != TextView::npos || text.find('\\') != TextView::npos) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / utf8(text), ec);
}

std::string fraction(int correct)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5f", 100.0 / correct);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string giftTask(const TTestTask& t, int n, std::string* skipped, std::string* note)
{
    const std::string head = "::" + std::to_string(n) + "::[html]";
    std::string s;
    switch (t.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN: {
        s = head + giftEscaped(html(t.text)) + " {\n";
        const bool single = t.format == TTaskFormat::SingleChoice;
        for (int k = 1; k <= t.count; ++k) {
            const bool correct = single ? k == 1 : !t.correct[k].empty();
            const std::string v = giftEscaped(html(t.variants[k]));
            if (single) s += std::string("\t") + (correct ? "=" : "~") + v + "\n";
            else s += "\t~%" + (correct ? fraction(t.correctCount) : "-100") + "%" + v + "\n";
        }
        if (t.format == TTaskFormat::MultipleChoiceN)
            *note = "GIFT cannot say that the pupil is told how many variants are correct: it comes back as multiple choice";
        return s + "}\n";
    }
    case TTaskFormat::Matching:
        s = head + giftEscaped(html(t.text)) + " {\n";
        for (int k = 1; k < t.count; ++k)
            s += "\t=" + giftEscaped(html(t.variants[k])) + " -> " + giftEscaped(html(t.correct[k])) + "\n";
        if (!t.noExtraCounterpart) s += "\t= -> " + giftEscaped(html(t.correct[t.count])) + "\n";
        return s + "}\n";
    case TTaskFormat::DirectEntry: {
        if (t.count != 1) {
            *skipped = "GIFT asks one short answer per question, this task has " + std::to_string(t.count) + " answer lines";
            return {};
        }
        s = head + giftEscaped(textAndPrompt(t)) + " {";
        for (int l = 1; l <= t.entryAnswerCount[1]; ++l) s += " =" + giftEscaped(plain(t.answerTable[1][l]));
        *note = "GIFT judges short answers regardless of letter case";
        return s + " }\n";
    }
    case TTaskFormat::Completion: {
        if (t.blankCount != 1) {
            *skipped = "GIFT has one gap per question, this task has " + std::to_string(t.blankCount) + " blanks";
            return {};
        }
        const auto pieces = passagePieces(t);
        // The blanks around the gap are the passage's own.
        s = head + giftEscaped(html(t.text) + "<br>" + pieces[0]) + "{";
        for (int r = 1; r <= t.choiceCount; ++r) s += std::string(r == 1 ? "=" : " ~") + giftEscaped(plain(t.answerTable[r][1]));
        s += "}" + giftEscaped(pieces[1]) + "\n";
        if (pieces[1].empty()) *note = "GIFT reads a gap that ends the question as a choice of answers: it comes back as single choice";
        return s;
    }
    case TTaskFormat::Sequence: {
        // Moodle's ordering question: its items one a line, as they stand, in their order.
        s = head + giftEscaped(html(t.text)) + "{>" + std::to_string(t.count) + " ALL VERTICAL ABSOLUTE_POSITION\n";
        for (int k = 1; k <= t.count; ++k) {
            const std::string item = html(t.correct[k]);
            if (item.find_first_of("{}") != std::string::npos || item.find("####") != std::string::npos) {
                *skipped = "GIFT writes the items of an ordering question as they stand, and item " + std::to_string(k) +
                           " holds a formula's braces";
                return {};
            }
            s += item + "\n";
        }
        return s + "}\n";
    }
    case TTaskFormat::Restoration: break;
    }
    *skipped = std::string("GIFT has no ") + formatWord(t.format) + " question";
    return {};
}

// Moodle XML: one <question> per task, pictures embedded.
class XmlWriter {
public:
    explicit XmlWriter(const std::filesystem::path& folder) : folder_(folder) {}

    std::string question(const TTestTask& t, int n, std::string* skipped)
    {
        n_ = n;
        switch (t.format) {
        case TTaskFormat::SingleChoice:
        case TTaskFormat::MultipleChoice:
        case TTaskFormat::MultipleChoiceN: {
            const bool single = t.format == TTaskFormat::SingleChoice;
            std::string s = open("multichoice", html(t.text));
            s += std::string("  <single>") + (single ? "true" : "false") + "</single>\n";
            s += "  <shuffleanswers>true</shuffleanswers>\n  <answernumbering>ABCD</answernumbering>\n";
            for (int k = 1; k <= t.count; ++k) {
                const bool correct = single ? k == 1 : !t.correct[k].empty();
                s += answer(single ? (correct ? "100" : "0") : (correct ? fraction(t.correctCount) : "-100"),
                            variant(t.variants[k]));
            }
            return s + "</question>\n";
        }
        case TTaskFormat::Matching: {
            std::string s = open("matching", html(t.text)) + "  <shuffleanswers>true</shuffleanswers>\n";
            auto sub = [&](const std::string& left, TextView right) {
                s += "  <subquestion format=\"html\">\n    <text>" + xmlEscaped(left) + "</text>\n    <answer><text>" +
                     xmlEscaped(html(right)) + "</text></answer>\n  </subquestion>\n";
            };
            for (int k = 1; k < t.count; ++k) sub(html(t.variants[k]), t.correct[k]);
            if (!t.noExtraCounterpart) sub("", t.correct[t.count]);
            return s + "</question>\n";
        }
        case TTaskFormat::DirectEntry: {
            if (t.count == 1) {
                std::string s = open("shortanswer", textAndPrompt(t)) + "  <usecase>1</usecase>\n";
                for (int l = 1; l <= t.entryAnswerCount[1]; ++l) s += answer("100", xmlEscaped(plain(t.answerTable[1][l])));
                return s + "</question>\n";
            }
            // Several answer lines: one embedded short answer gap per line.
            std::string text = html(t.text);
            for (int k = 1; k <= t.count; ++k) {
                text += "<br>" + html(t.variants[k]) + " {1:SHORTANSWER_C:";
                for (int l = 1; l <= t.entryAnswerCount[k]; ++l) text += (l > 1 ? "~=" : "=") + clozeEscaped(plain(t.answerTable[k][l]));
                text += "}";
            }
            return open("cloze", text) + "</question>\n";
        }
        case TTaskFormat::Completion: {
            const auto pieces = passagePieces(t);
            std::string text = html(t.text) + "<br>" + pieces[0];
            for (int b = 1; b <= t.blankCount; ++b) {
                text += "{1:MULTICHOICE:";
                for (int r = 1; r <= t.choiceCount; ++r) text += (r == 1 ? "=" : "~") + clozeEscaped(plain(t.answerTable[r][b]));
                text += "}" + pieces[static_cast<std::size_t>(b)];
            }
            return open("cloze", text) + "</question>\n";
        }
        case TTaskFormat::Sequence: {
            std::string s = open("ordering", html(t.text));
            s += "  <layouttype>VERTICAL</layouttype>\n  <selecttype>ALL</selecttype>\n  <selectcount>0</selectcount>\n"
                 "  <gradingtype>ABSOLUTE_POSITION</gradingtype>\n";
            for (int k = 1; k <= t.count; ++k) s += answer(std::to_string(k), variant(t.correct[k]));
            return s + "</question>\n";
        }
        case TTaskFormat::Restoration: break;
        }
        *skipped = "Moodle XML has no restoration question";
        return {};
    }

private:
    std::string open(const char* type, const std::string& text)
    {
        std::string s = std::string("<question type=\"") + type + "\">\n  <name><text>" + std::to_string(n_) +
                        "</text></name>\n  <questiontext format=\"html\">\n    <text>" + xmlEscaped(text);
        const std::string attachment = "D" + std::to_string(n_) + ".bmp";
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
        pendingFile_ = file(utf8(text));
        return xmlEscaped("<img src=\"@@PLUGINFILE@@/" + utf8(text) + "\">");
    }

    std::string answer(const std::string& fraction, const std::string& escapedText)
    {
        std::string s = "  <answer fraction=\"" + fraction + "\" format=\"html\">\n    <text>" + escapedText + "</text>\n";
        s += pendingFile_;
        pendingFile_.clear();
        return s + "  </answer>\n";
    }

    std::string file(const std::string& name)
    {
        const auto bytes = files::read(folder_ / name);
        if (!bytes) return {};
        return "    <file name=\"" + xmlEscaped(name) + "\" path=\"/\" encoding=\"base64\">" + base64Encode(*bytes) + "</file>\n";
    }

    std::filesystem::path folder_;
    int n_ = 0;
    std::string pendingFile_;
};

} // namespace

ExportedQuiz exportGift(const TTest& test, const std::filesystem::path& folder)
{
    ExportedQuiz quiz;
    quiz.text = "// " + plainFromMarkup(utf8(test.title)) + "\n$CATEGORY: $course$/top/" + categoryName(test.title) + "\n";
    if (markupIsFormatted(utf8(test.title)))
        quiz.notes.push_back({0, "a GIFT category is plain text: the title is written without its formatting"});
    for (int n = 1; n <= test.taskCount; ++n) {
        std::string skipped, note;
        const std::string q = giftTask(test.tasks[n], n, &skipped, &note);
        if (!skipped.empty()) quiz.skipped.push_back({n, skipped});
        else quiz.text += "\n" + q;
        if (!note.empty()) quiz.notes.push_back({n, note});
        if (isPicture(folder, "D" + std::to_string(n) + ".bmp"))
            quiz.notes.push_back({n, "GIFT carries no pictures: its attachment stays behind"});
    }
    return quiz;
}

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
        const std::string q = writer.question(test.tasks[n], n, &skipped);
        if (!skipped.empty()) quiz.skipped.push_back({n, skipped});
        else quiz.text += q;
        if (test.tasks[n].format == TTaskFormat::MultipleChoiceN)
            quiz.notes.push_back({n, "Moodle XML cannot say that the pupil is told how many variants are correct: it comes back "
                                     "as multiple choice"});
    }
    quiz.text += "</quiz>\n";
    return quiz;
}

int exportTestVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    std::string format;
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
