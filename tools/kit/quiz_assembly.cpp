// The questions a quiz file gave, checked against what our tests can show
// and hold, numbered into tests of at most sixty tasks with their pictures.
#include "core/cp1251.h"
#include "core/random.h"
#include "formats/test_file.h"
#include "kit/quiz_characters.h"
#include "kit/quiz_import.h"
#include "kit/quiz_markup.h"
#include "kit/test_source.h"

#include <algorithm>
#include <map>

namespace kit {
namespace {

// Why the fragment of one task would not compile, or nothing.
std::optional<std::string> taskFault(const std::string& fragment)
{
    TestSource parsed;
    SourceError error;
    // A fragment has no title of its own, so a dummy one is put before it to make a complete
    // source that the parser accepts.
    if (!parseSource("title: t\n" + fragment, &parsed, &error)) return error.message;
    // This trial write is only for its verdict: the bytes are dropped and the seed is fixed, so
    // the same fragment meets the same result on each run.
    Random random(1);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(parsed.title, parsed.tasks, random, &bytes, &problem)) return problem.reason;
    return std::nullopt;
}

// An empty title is refused outright, and so is one with a line break, because the text after the
// break would be read as further source and not as part of the title.
bool titleCompiles(const std::string& title)
{
    TestSource parsed;
    SourceError error;
    return !title.empty() && title.find('\n') == std::string::npos && parseSource("title: " + title + "\n", &parsed, &error);
}

std::string comment(std::string text)
{
    // A line break would end the # comment and let the rest of the text be parsed as source, so
    // "a\nb" becomes "# a b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "# " + text + "\n";
}

// Replaces in place and goes on after the inserted text, so a replacement that contains the
// pattern is not replaced again. The pattern must not be empty: it would match everywhere and the
// loop would not end.
void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
}

std::optional<std::string> bitmapOf(const QuizPicture& picture, const QuizReaders& readers)
{
    // Bytes that begin with BM are passed on unchanged, so such pictures work even when the
    // readers have no toBitmap; other formats give nothing in that case.
    if (picture.bytes.size() > 2 && picture.bytes.compare(0, 2, "BM") == 0) return picture.bytes;
    if (readers.toBitmap) return readers.toBitmap(picture.bytes);
    return std::nullopt;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

constexpr std::size_t kLongestAnswer = 26;

// A counterpart or left item cannot hold the bar our source puts between them.
std::string withoutBar(std::string s, std::vector<std::string>& notes)
{
    if (s.find('|') == std::string::npos) return s;
    replaceAll(s, "|", "¦");
    notes.push_back("the bar | of a pair is shown as ¦: our source puts | between the two sides");
    return s;
}

// The texts of a task made drawable and writable in our source; the reason
// when the task cannot be carried as the question is.
std::optional<std::string> checkTexts(QuizTask& t, TextCheck& check, std::vector<std::string>& notes)
{
    t.text = checkedMarkup(t.text, check);
    t.passage = checkedMarkup(t.passage, check);
    for (auto& [text, correct] : t.variants) text = checkedMarkup(text, check);
    for (auto& item : t.items) item = checkedMarkup(item, check);
    for (auto& [left, right] : t.pairs) {
        left = withoutBar(checkedMarkup(left, check), notes);
        right = withoutBar(checkedMarkup(right, check), notes);
    }
    if (t.extra) t.extra = withoutBar(checkedMarkup(*t.extra, check), notes);
    for (auto& [prompt, answers] : t.entries) {
        prompt = checkedMarkup(prompt, check);
        std::vector<std::string> kept;
        for (const auto& a : answers) {
            // Answers are typed, so they go through the plain check and not the mark-up one. The
            // tests below look at the checked text, since a replacement may have changed its signs
            // or its length.
            const std::string answer = checkedPlain(a, check);
            if (answer.find('|') != std::string::npos || answer.find('_') != std::string::npos) {
                notes.push_back("the answer " + inQuotes(answer) + " is left out: our answers cannot hold " +
                                (answer.find('|') != std::string::npos ? "the bar |" : "\"_\" (it stands for a blank)"));
                continue;
            }
            // The length is counted after conversion to Windows-1251, one byte a character: 26
            // Cyrillic letters take 52 bytes in UTF-8 and still fit.
            if (cp1251::fromUtf8(answer).size() > kLongestAnswer) {
                notes.push_back("the answer " + inQuotes(answer) + " is left out: an answer line holds 26 characters");
                continue;
            }
            // Two answers that differ in the file can become equal once checked; the first is kept
            // and the order stays.
            if (std::find(kept.begin(), kept.end(), answer) == kept.end()) kept.push_back(answer);
        }
        // Losing some answers costs only notes, but losing all of them rejects the question. An
        // entry that came without answers is not judged here and is left to the trial compile in
        // prepare.
        if (kept.empty() && !answers.empty()) return std::string("none of its answers can be typed on our answer line");
        answers = kept;
    }
    for (auto& choices : t.blanks)
        for (auto& choice : choices) {
            choice = checkedPlain(choice, check);
            // Unlike a typed answer, which is merely dropped, a choice with this sign rejects the
            // whole question.
            if (choice.find('_') != std::string::npos)
                return "the choice " + inQuotes(choice) + " holds \"_\", which a fill-in box shows as a blank";
            if (choice.find('|') != std::string::npos) {
                replaceAll(choice, "|", "¦");
                notes.push_back("the bar | of a choice is shown as ¦: our source puts | between choices");
            }
        }
    return std::nullopt;
}

// Lists at most the given number of places as line:column and counts the rest: three places with a
// limit of two give "12:5, 14:9 and 1 more".
std::string placesText(const std::vector<FilePlace>& places, std::size_t most)
{
    std::string s;
    for (std::size_t k = 0; k < places.size() && k < most; ++k)
        s += (k ? ", " : "") + std::to_string(places[k].line) + ":" + std::to_string(places[k].column);
    if (places.size() > most) s += " and " + std::to_string(places.size() - most) + " more";
    return s;
}

std::string unshownReason(char32_t c, const std::vector<FilePlace>& places)
{
    // A character that has a Windows-1251 code and was still reported missing can only have failed
    // because our mark-up uses it, hence the two wordings below.
    const bool markupByte = cp1251::fromUnicode(c) >= 0;
    std::string s = characterName(c);
    if (!places.empty()) s += " at line " + std::to_string(places[0].line) + ", column " + std::to_string(places[0].column);
    s += markupByte ? " is a mark-up sign of our texts and cannot be drawn as itself" : " is not in Windows-1251";
    if (const auto form = nearestForm(c)) s += " (--replace-unencodable writes " + inQuotes(*form) + ")";
    return s;
}

// A question made ready as a task of ours, or the reason it is not carried.
struct Prepared {
    const QuizQuestion* q = nullptr;
    // Set only when the question is carried as a task; otherwise reason says why not. The grouping
    // and testOf both tell carried from skipped by this field.
    std::optional<std::string> fragment;
    std::string reason;
    std::vector<std::string> notes;
};

Prepared prepare(const QuizQuestion& q, const ImportOptions& options, const FileLines& lines)
{
    Prepared p;
    p.q = &q;
    p.notes = q.notes;
    if (!q.task) {
        p.reason = q.skipped;
        return p;
    }
    // Works on a copy, because checkTexts rewrites the texts in place and the question must stay
    // as it was read.
    QuizTask task = *q.task;
    TextCheck check;
    check.replace = options.replaceUnencodable;
    const auto fault = checkTexts(task, check, p.notes);
    // When no later last line is known, the search for characters covers just the question's first
    // line.
    const int to = std::max(q.lastLine, q.line);
    // Missing characters are reported ahead of any fault from checkTexts, with their places in the
    // file. If checkTexts stopped early, only those met before the stop are listed.
    if (!check.missing.empty()) {
        std::string reason;
        for (const char32_t c : check.missing) reason += (reason.empty() ? "" : "; ") + unshownReason(c, lines.placesOf(c, q.line, to));
        p.reason = reason;
        return p;
    }
    for (const auto& [c, form] : check.replaced)
        p.notes.push_back(characterName(c) + " is written as " + inQuotes(form) + " at " + placesText(lines.placesOf(c, q.line, to), 50));
    for (const auto& [what, as] : check.shownAs)
        p.notes.push_back(inQuotes(what) + " is shown as " + inQuotes(as) +
                          (what == "`" ? ": our texts write ` before a sign" : ": between two signs # our texts drop braces"));
    if (fault) {
        p.reason = *fault;
        return p;
    }
    std::string fragment = sourceOfTask(task);
    // Each task is compiled alone, so one that breaks a rule is skipped by itself and does not
    // spoil the test it would join. Picture placeholders are still in the fragment here; testOf
    // puts the names in later.
    if (const auto rule = taskFault(fragment)) {
        p.reason = "it breaks a rule of our tasks: " + *rule;
        return p;
    }
    p.fragment = fragment;
    return p;
}

// The questions of one test to be.
struct Group {
    std::string title; // our mark-up; empty: the file's name
    // Points into the vector that assembleTests fills, which must neither grow nor go away while
    // groups are in use.
    std::vector<const Prepared*> members;
    int tasks = 0;
};

// Only carried tasks count towards the limit, but skipped questions are put into groups too, so
// that testOf can report them. With no questions at all there is still one group, and so one test
// with just a title.
std::vector<Group> groupsOf(const std::vector<Prepared>& prepared, const std::string& fallbackTitle)
{
    int tasks = 0;
    for (const auto& p : prepared) tasks += p.fragment ? 1 : 0;
    std::vector<Group> groups;
    if (tasks <= kMaxTasks) {
        Group g;
        for (const auto& p : prepared) {
            // A test that mixes categories takes the first title that is not empty.
            if (g.title.empty()) g.title = p.q->categoryTitle;
            g.members.push_back(&p);
        }
        groups.push_back(g);
        return groups;
    }
    // Per category, in the order the file names them; parts of sixty tasks.
    std::vector<std::string> order;
    // The map sorts by path, so the order of first appearance is kept apart. A category that comes
    // up again later in the file continues its earlier parts.
    std::map<std::string, std::vector<Group>> byPath;
    for (const auto& p : prepared) {
        const std::string& path = p.q->categoryPath;
        auto& parts = byPath[path];
        if (parts.empty()) order.push_back(path);
        // Only a carried task opens a new part: 130 tasks in one category give 60, 60 and 10,
        // while a skipped question met after the sixtieth stays in the full part.
        if (parts.empty() || (p.fragment && parts.back().tasks == kMaxTasks)) parts.push_back(Group{p.q->categoryTitle, {}, 0});
        parts.back().members.push_back(&p);
        parts.back().tasks += p.fragment ? 1 : 0;
    }
    for (const auto& path : order) {
        auto& parts = byPath[path];
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (parts.size() > 1)
                parts[k].title = (parts[k].title.empty() ? fallbackTitle : parts[k].title) + ", частина " + std::to_string(k + 1);
            groups.push_back(parts[k]);
        }
    }
    return groups;
}

void noteReplaced(const TextCheck& check, const std::string& what, std::vector<QuizReport>& notes)
{
    for (const auto& [c, form] : check.replaced)
        notes.push_back({0, 0, {}, characterName(c) + " of " + what + " is written as " + inQuotes(form) + " in the test's title"});
}

// Tries the category's title, then the file's name, then a fixed title, so the source always gets
// a title line with text in it.
std::string titleOf(const std::string& wanted, const std::string& fallback, const ImportOptions& options, std::vector<QuizReport>& notes)
{
    TextCheck check;
    check.replace = options.replaceUnencodable;
    const std::string title = checkedMarkup(wanted, check);
    const std::string category = "the category " + inQuotes(plainFromHtml(wanted));
    if (!wanted.empty() && check.missing.empty() && titleCompiles(title)) {
        noteReplaced(check, category, notes);
        return title;
    }
    if (!wanted.empty() && !check.missing.empty())
        notes.push_back({0, 0, {}, category + " holds " + characterName(check.missing[0]) +
                                       ", which Windows-1251 has not: the test's title is the file's name"});
    TextCheck fallbackCheck;
    // The file's name is the fallback, so its characters are replaced whatever the options say;
    // the replacements are noted.
    fallbackCheck.replace = true;
    const std::string named = checkedMarkup(fallback, fallbackCheck);
    if (!fallbackCheck.missing.empty() || !titleCompiles(named)) return "Імпортований тест";
    noteReplaced(fallbackCheck, "the file's name", notes);
    return named;
}

ImportedTest testOf(const Group& group, const std::string& fallbackTitle, const std::string& origin, const QuizReaders& readers,
                    const ImportOptions& options)
{
    ImportedTest test;
    test.title = titleOf(group.title, fallbackTitle, options, test.notes);
    test.source = comment("Imported from " + origin + " by sot-kit import.") + "title: " + test.title + "\n";
    for (const Prepared* p : group.members) {
        const QuizQuestion& q = *p->q;
        const std::string where = "line " + std::to_string(q.line) + ", question " + std::to_string(q.number) +
                                  (q.name.empty() ? "" : " \"" + q.name + "\"");
        if (!p->fragment) {
            test.skipped.push_back({q.line, q.number, q.name, p->reason});
            test.source += "\n" + comment("Skipped (" + where + "): " + p->reason);
            continue;
        }
        std::string fragment = *p->fragment;
        // Skipped questions take no number: if the second of three is skipped, the third becomes
        // task 2 and its picture D2.bmp.
        const int n = ++test.tasks;
        std::vector<std::string> notes = p->notes;
        bool attached = false;
        for (const QuizPicture& picture : q.pictures) {
            const auto bitmap = bitmapOf(picture, readers);
            // Variant 0 means the picture of the question itself. The flag is set only once a
            // bitmap was made, so an unreadable first picture leaves the place to the next one.
            if (picture.variant == 0 && attached) {
                notes.push_back("the question shows one picture: \"" + picture.name + "\" is left out");
                continue;
            }
            const std::string name = picture.variant == 0 ? "D" + std::to_string(n) + ".bmp"
                                                          : "P" + std::to_string(n) + "-" + std::to_string(picture.variant) + ".bmp";
            if (!bitmap) {
                notes.push_back("the picture \"" + picture.name + "\" could not be read as a picture and is left out");
                // The variant then shows the picture's name as text; otherwise the placeholder
                // would be left in the finished source.
                if (picture.variant != 0) replaceAll(fragment, picturePlaceholder(picture.variant), picture.name);
                continue;
            }
            attached = attached || picture.variant == 0;
            if (picture.variant != 0) replaceAll(fragment, picturePlaceholder(picture.variant), name);
            else notes.push_back("its picture is the task's attachment " + name);
            // The name must be the same as the one written into the source, since that is how the
            // task finds its picture.
            test.pictures.push_back({name, *bitmap});
        }
        test.source += "\n" + comment("Task " + std::to_string(n) + " from " + where);
        for (const auto& note : notes) {
            test.notes.push_back({q.line, q.number, q.name, note});
            test.source += comment("Note: " + note);
        }
        test.source += fragment;
    }
    return test;
}

} // namespace

std::vector<ImportedTest> assembleTests(const QuizFile& quiz, const std::string& fallbackTitle, const std::string& origin,
                                        const QuizReaders& readers, const ImportOptions& options)
{
    const FileLines lines(options.fileText);
    std::vector<Prepared> prepared;
    prepared.reserve(quiz.questions.size());
    // All questions are prepared before grouping, because the split depends on how many of them
    // became tasks.
    for (const QuizQuestion& q : quiz.questions) prepared.push_back(prepare(q, options, lines));
    std::vector<ImportedTest> tests;
    // The file's name is plain text while category titles are mark-up, so it is converted once
    // here to let both go through the same title checks.
    const std::string fallback = markupFromPlain(fallbackTitle);
    for (const Group& g : groupsOf(prepared, fallback)) tests.push_back(testOf(g, fallback, origin, readers, options));
    return tests;
}

} // namespace kit
