/*
 * Supplies the steps that turn a question's text and answers into a QuizTask, and prints a
 * finished task as source statements. Gap marks in a text become either fill-in markers, with the
 * heading parted from the passage, or a blank line, with the last text line as the prompt. Answer
 * lists are widened by letter-case and decimal-comma forms, and a form already listed is not added
 * again. Apart from the constants nothing is shared between calls: each function works on the
 * values handed to it.
 */
#include "kit/quiz_file.h"
#include "core/cp1251.h"

#include <algorithm>

namespace kit {
namespace {

const std::string kBreak = "\xC2\xB6";
const std::string kBlank = "\xE2\x80\xB9"; // our fill-in marker
// The blank line "_____" a quiz program shows where a question's answer goes.
const std::string kBlankLine = "`_`_`_`_`_";

void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty, since an empty string is found at each position
    // and the loop would not end.
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
}

std::string joined(const std::vector<std::string>& parts, const char* between)
{
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? between : "") + parts[i];
    return s;
}

// A UTF-8 text with its letters changed by `change`, or nothing when the
// code page cannot hold it.
template <class Change>
std::optional<std::string> recased(const std::string& utf8, Change change)
{
    bool lossless = true;
    // The case is changed on code page bytes, where a letter is one byte, and not on UTF-8, where
    // a Cyrillic letter takes two.
    Text t = cp1251::fromUtf8(utf8, &lossless);
    if (!lossless) return std::nullopt;
    change(t);
    return cp1251::toUtf8(t);
}

} // namespace

std::string picturePlaceholder(int variant) { return "@@picture-" + std::to_string(variant) + "@@"; }

std::string sourceOfTask(const QuizTask& t)
{
    // Indexed by the value of Kind, so the names must stay in the order of its enumerators.
    static const char* names[] = {"single", "multiple", "multiple-n", "sequence", "matching", "entry", "completion"};
    std::string s = std::string("[") + names[static_cast<int>(t.kind)] + "]\n";
    s += "text: " + t.text + "\n";
    switch (t.kind) {
    case QuizTask::Kind::Single:
    case QuizTask::Kind::Multiple:
    case QuizTask::Kind::MultipleN:
        for (const auto& [text, correct] : t.variants) s += (correct ? "+ " : "- ") + text + "\n";
        break;
    case QuizTask::Kind::Sequence:
        for (const auto& item : t.items) s += "* " + item + "\n";
        break;
    case QuizTask::Kind::Matching:
        for (const auto& [left, right] : t.pairs) s += "pair: " + left + " | " + right + "\n";
        if (t.extra) s += "extra: " + *t.extra + "\n";
        break;
    case QuizTask::Kind::Entry:
        for (const auto& [prompt, answers] : t.entries) {
            s += "prompt: " + prompt + "\n";
            if (!answers.empty()) s += "answer: " + joined(answers, " | ") + "\n";
        }
        break;
    case QuizTask::Kind::Completion:
        s += "passage: " + t.passage + "\n";
        for (const auto& choices : t.blanks) {
            std::vector<std::string> marked = choices;
            // The first choice is the correct one and takes the plus: {"a", "b"} becomes "blank:
            // +a | b". The copy keeps the task itself unchanged.
            if (!marked.empty()) marked[0] = "+" + marked[0];
            s += "blank: " + joined(marked, " | ") + "\n";
        }
        break;
    }
    return s;
}

void splitCloze(const std::string& markup, QuizTask& task)
{
    std::string passage = markup;
    replaceAll(passage, kGapMark, kBlank);
    const auto firstBlank = passage.find(kBlank);
    // Finds the last break before the first gap, so the line with that gap and all that follows is
    // the passage: "A¶B ‹ C¶D" gives the text "A" and the passage "B ‹ C¶D". Without a gap
    // firstBlank is npos and the whole text is searched.
    const auto lastBreak = passage.rfind(kBreak, firstBlank);
    if (lastBreak == std::string::npos) {
        task.text = "Доповніть текст.";
        task.passage = passage;
    } else {
        task.text = passage.substr(0, lastBreak);
        task.passage = passage.substr(lastBreak + kBreak.size());
    }
}

std::string withoutGaps(std::string markup)
{
    replaceAll(markup, kGapMark, kBlankLine);
    return markup;
}

std::pair<std::string, std::string> splitPrompt(const std::string& markup)
{
    const auto at = markup.rfind(kBreak);
    if (at == std::string::npos) return {markup, ""};
    return {markup.substr(0, at), markup.substr(at + kBreak.size())};
}

std::vector<std::string> caseForms(const std::vector<std::string>& answers, std::vector<std::string>& notes)
{
    constexpr std::size_t kMost = 12;
    std::vector<std::string> forms;
    bool lost = false;
    // Passes over a form that is missing, empty or already listed. Once twelve are held, a further
    // new form sets `lost` instead.
    auto add = [&](const std::optional<std::string>& form) {
        if (!form || form->empty() || std::find(forms.begin(), forms.end(), *form) != forms.end()) return;
        if (forms.size() == kMost) lost = true;
        else forms.push_back(*form);
    };
    const auto lower = [](Text& t) { t = cp1251::lower(t); };
    const auto upper = [](Text& t) {
        for (char& c : t) c = static_cast<char>(cp1251::upper(static_cast<unsigned char>(c)));
    };
    const auto capital = [&](Text& t) {
        lower(t);
        if (!t.empty()) t[0] = static_cast<char>(cp1251::upper(static_cast<unsigned char>(t[0])));
    };
    // The answers as written go first, so derived forms cannot take their places among the twelve.
    // "NaCl" gives NaCl, nacl, Nacl and NACL.
    for (const auto& a : answers) add(a);
    for (const auto& a : answers) add(recased(a, lower));
    for (const auto& a : answers) add(recased(a, capital));
    for (const auto& a : answers) add(recased(a, upper));
    // A note is due when there are more forms than answers given, or when one was dropped. The
    // answer "5" alone has one form and gets none.
    if (forms.size() > answers.size() || lost)
        notes.push_back(std::string("the answers were judged regardless of letter case: ours accepts them as written, in small "
                                    "letters, with a capital first letter and in capitals") +
                        (lost ? " as far as twelve answers go" : "") + "; other mixes of capitals are judged wrong");
    return forms;
}

void addNumberForms(const std::string& number, std::vector<std::string>& answers)
{
    if (std::find(answers.begin(), answers.end(), number) == answers.end()) answers.push_back(number);
    if (number.find('.') == std::string::npos) return;
    std::string comma = number;
    std::replace(comma.begin(), comma.end(), '.', ',');
    if (std::find(answers.begin(), answers.end(), comma) == answers.end()) answers.push_back(comma);
}

QuizTask entryTask(const std::string& markup, const std::vector<std::string>& accepted)
{
    QuizTask task;
    task.kind = QuizTask::Kind::Entry;
    // Gaps are replaced before the split, so a gap in the last line shows as a blank line in the
    // prompt.
    auto [question, prompt] = splitPrompt(withoutGaps(markup));
    task.text = question;
    task.entries.push_back({prompt, accepted});
    return task;
}

bool addPair(QuizTask& task, const std::string& left, const std::string& right, QuizQuestion& q)
{
    // An empty `left` marks the counterpart that belongs to nothing. When a second one comes, the
    // first stays in `extra`.
    if (!left.empty()) {
        task.pairs.push_back({left, right});
    } else if (task.extra) {
        q.skipped = "more than one counterpart that belongs to nothing: ours offers one";
        return false;
    } else {
        task.extra = right;
    }
    return true;
}

bool hasWildcard(std::string_view answer)
{
    for (std::size_t i = 0; i < answer.size(); ++i) {
        // A backslash takes the next character with it, so "a\*b" has no wildcard, while in "a\\*"
        // the star stands free.
        if (answer[i] == '\\') {
            ++i;
            continue;
        }
        if (answer[i] == '*') return true;
    }
    return false;
}

std::string withoutStarEscapes(std::string s)
{
    // After the erase `at` points to the star itself, and ++at steps over it: "2\*3" becomes
    // "2*3".
    for (std::size_t at = 0; (at = s.find("\\*", at)) != std::string::npos; ++at) s.erase(at, 1);
    return s;
}

std::string lastCategoryName(std::string path)
{
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    while (!path.empty() && path.back() == '/' && (path.size() < 2 || path[path.size() - 2] != '/')) path.pop_back();
    std::size_t cut = std::string::npos;
    // Looks from the end for a slash that stands alone and steps over a doubled one as a pair.
    // "a/b//c" is cut at its first slash to "b//c", which then becomes "b/c".
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] != '/') continue;
        if (i > 0 && path[i - 1] == '/') {
            --i;
            continue;
        }
        cut = i;
        break;
    }
    if (cut != std::string::npos) path = path.substr(cut + 1);
    replaceAll(path, "//", "/");
    while (!path.empty() && path.front() == ' ') path.erase(path.begin());
    if (path == "top" || path.rfind("$", 0) == 0) return {};
    return path;
}

} // namespace kit
