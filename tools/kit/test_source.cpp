/*
 * Reads the text of a test source into a TestSource and prints a TestSource back as such text.
 * parseSource feeds the lines in order to a Parser: lines above the first bracketed header go to
 * the settings, later ones to the open TaskDraft, which becomes a task when the next header or the
 * end of the text comes. A Fault thrown on the way is caught in parseSource and reported with the
 * line the parser stands on. printSource writes the keys the parser reads, so the two have to
 * change together.
 */
#include "kit/test_source.h"
#include "core/cp1251.h"
#include "formats/registry.h"
#include "formats/source_form.h"

#include <memory>
#include <optional>
#include <sstream>

namespace kit {
namespace {

using Fault = SourceFault;

std::string trim(std::string_view s) { return trimmedLine(s); }
Text toText(const std::string& utf8, const char* what) { return sourceText(utf8, what); }
int toInt(const std::string& v, const char* what, int lo, int hi) { return sourceNumber(v, what, lo, hi); }
bool toBool(const std::string& v, const char* what) { return sourceYesNo(v, what); }

TWorkMode toMode(const std::string& v)
{
    const Text t = cp1251::lower(cp1251::fromUtf8(v));
    const std::pair<const char*, TWorkMode> names[] = {
        {"hint", TWorkMode::Hint},          {"підказка", TWorkMode::Hint},
        {"training", TWorkMode::Training},  {"тренінг", TWorkMode::Training},
        {"control", TWorkMode::ControlWork}, {"контрольна", TWorkMode::ControlWork},
        {"контрольна робота", TWorkMode::ControlWork},
        {"credit", TWorkMode::Credit},      {"залік", TWorkMode::Credit},
        {"monitoring", TWorkMode::Monitoring}, {"моніторинг", TWorkMode::Monitoring},
    };
    for (const auto& [name, mode] : names)
        if (t == cpText(name)) return mode;
    TWorkMode m{};
    // A mode may also be given as one digit: "3" is passed on as 3 and workModeFromStored decides
    // whether it is a mode. "5" is refused here whatever that function answers.
    if (v.size() == 1 && workModeFromStored(v[0] - '0', &m) && v[0] != '5') return m;
    throw Fault{"mode must be hint, training, control, credit or monitoring"};
}

int toGuessing(const std::string& v)
{
    int code = 0;
    if (guessingCodeOf(cpText(v), &code)) return code;
    return toInt(v, "guessing (a caption or a code 0..9)", 0, 9);
}

std::vector<TaskRange> toRanges(const std::string& v)
{
    std::vector<TaskRange> ranges;
    std::string norm = v;
    for (char& c : norm)
        if (c == ',') c = ' ';
    std::istringstream in(norm);
    std::string item;
    while (in >> item) {
        const auto dash = item.find('-');
        if (dash == std::string::npos) throw Fault{"a range is written first-last, like 1-5"};
        ranges.push_back({toInt(item.substr(0, dash), "the first task of a range", 1, kMaxTasks),
                          toInt(item.substr(dash + 1), "the last task of a range", 1, kMaxTasks)});
    }
    if (ranges.empty() || ranges.size() > kMaxRanges) throw Fault{"ranges: give 1 to 6 ranges"};
    return ranges;
}

// The name of a task's format in a source; "single" for a format no definition has.
std::string formatName(TTaskFormat f)
{
    const FormatDefinition* format = findFormat(f);
    return format ? format->sourceName : "single";
}

// "single, multiple, ... or completion": the names a source may give.
std::string formatNameList()
{
    std::string list;
    const auto formats = registeredFormats();
    for (std::size_t k = 0; k < formats.size(); ++k)
        list += (k == 0 ? "" : k + 1 == formats.size() ? " or " : ", ") + std::string(formats[k]->sourceName);
    return list;
}

// One task as it is being read; its format reads its own lines.
struct TaskDraft {
    const FormatDefinition* format = nullptr;
    int headerLine = 0;
    std::optional<Text> text;
    std::optional<int> weight, link;
    std::unique_ptr<SourceDraft> lines;
};

TTestTask finishTask(const TaskDraft& d)
{
    TTestTask t;
    t.format = d.format->code;
    if (!d.text) throw Fault{"the task has no text: line"};
    t.text = *d.text;
    return d.lines->finish(t);
}

// Takes each line of one source in order through line(), then finish() once, which closes the last
// task and checks what needs the whole source. After a Fault, lineNo() gives the line to report.
class Parser {
public:
    explicit Parser(TestSource* out) : out_(out) {}

    void line(int number, const std::string& raw)
    {
        lineNo_ = number;
        const std::string l = trim(raw);
        if (l.empty() || l[0] == '#') return;
        // Tested ahead of the task's own lines, so a line wholly in brackets opens a task wherever
        // it stands and the format never sees it.
        if (l.front() == '[' && l.back() == ']') return startTask(l.substr(1, l.size() - 2));
        if (!draft_) return header(l);
        task(l);
    }

    void finish()
    {
        endTask();
        if (!haveTitle_) throw Fault{"the source has no title: line"};
        const int n = static_cast<int>(out_->tasks.size());
        // Has to come before the loops below, which use the task number as index; endTask stores
        // no weights past kMaxTasks.
        if (n > kMaxTasks) throw Fault{"a test holds at most 60 tasks"};
        auto& s = out_->settings;
        // A test without tasks keeps the one range 1-1, as its settings file does.
        if (s.ranges.empty()) s.ranges = {{1, std::max(1, n)}};
        // With 10 tasks 8-12 fails because 12 > 10, and 5-3 because it runs backwards. A test
        // without tasks counts as one here, so its range 1-1 passes.
        for (const auto& r : s.ranges)
            if (r.last > std::max(1, n) || r.first > r.last) throw Fault{"a range lies outside the tasks of the test"};
        // Weights go to all tasks or none: for 2, none, 1 the count is 2 of 3, so the search runs,
        // stops at task 2 and moves lineNo_ to that task's header.
        int weighted = 0;
        for (int t = 1; t <= n; ++t) weighted += s.weights[t] > 0;
        for (int t = 1; t <= n && weighted != 0 && weighted != n; ++t)
            if (s.weights[t] == 0) {
                lineNo_ = headerLines_[static_cast<std::size_t>(t - 1)];
                throw Fault{"this task has no weight: give a weight: to every task or to none"};
            }
    }

    int lineNo() const { return lineNo_; }

private:
    static std::pair<std::string, std::string> keyValue(const std::string& l)
    {
        // Only the first colon splits, so a value may hold colons; a line without one becomes a
        // key with an empty value.
        const auto colon = l.find(':');
        if (colon == std::string::npos) return {l, ""};
        return {trim(l.substr(0, colon)), trim(l.substr(colon + 1))};
    }

    void header(const std::string& l)
    {
        auto [key, value] = keyValue(l);
        auto& s = out_->settings;
        if (key == "title") { out_->title = toText(value, "the title"); haveTitle_ = true; }
        else if (key == "mode") s.mode = toMode(value), s.storedMode = static_cast<int>(s.mode);
        else if (key == "time") s.timeLimit = toInt(value, "time", 1, 90);
        else if (key == "personification") s.personification = toBool(value, "personification");
        else if (key == "sorting") s.sorting = toBool(value, "sorting");
        else if (key == "delay") s.delay = toBool(value, "delay");
        else if (key == "no-free-navigation") s.noFreeNavigation = toBool(value, "no-free-navigation");
        else if (key == "review-in-compiled-order") s.reviewInCompiledOrder = toBool(value, key.c_str());
        else if (key == "show-grade") s.showGrade = toBool(value, "show-grade");
        else if (key == "grading") s.gradingSystem = toInt(value, "grading", 5, 120);
        else if (key == "show-percent") s.showPercent = toBool(value, "show-percent");
        else if (key == "guessing") s.guessingCode = toGuessing(value);
        else if (key == "password") s.password = toInt(value, "password", 0, 99999);
        else if (key == "ranges") s.ranges = toRanges(value);
        else throw Fault{"unknown setting \"" + key + "\" (a task starts with a line such as [single])"};
    }

    void startTask(const std::string& name)
    {
        // Closing the open task first reports its faults ahead of those of the new header.
        endTask();
        const FormatDefinition* format = findSourceFormat(trim(name));
        if (!format) throw Fault{"unknown task format [" + name + "]; use " + formatNameList()};
        draft_.emplace();
        draft_->format = format;
        draft_->lines = format->sourceDraft();
        draft_->headerLine = lineNo_;
    }

    void endTask()
    {
        if (!draft_) return;
        // A fault found by finishTask concerns the task as a whole, so lineNo_ points at its
        // header meanwhile; a throw leaves it there for parseSource to report.
        const int at = lineNo_;
        lineNo_ = draft_->headerLine;
        out_->tasks.push_back(finishTask(*draft_));
        headerLines_.push_back(draft_->headerLine);
        const int t = static_cast<int>(out_->tasks.size());
        // Tasks past the limit are still listed, without weight or link, so that finish() can
        // count them and refuse the source.
        if (t <= kMaxTasks) {
            out_->settings.weights[t] = draft_->weight.value_or(0);
            out_->settings.links[t] = draft_->link.value_or(0);
        }
        lineNo_ = at;
        draft_.reset();
    }

    // The keys text, weight and link are taken before the format is asked, so a format cannot use
    // them for its own lines. Given twice, the last one counts.
    void task(const std::string& l)
    {
        TaskDraft& d = *draft_;
        auto [key, value] = keyValue(l);
        if (key == "text") { d.text = toText(value, "the task text"); return; }
        // Zero is refused, since 0 in the settings marks a task without a weight.
        if (key == "weight") { d.weight = toInt(value, "weight", 1, 99); return; }
        if (key == "link") { d.link = toInt(value, "link", 0, 9); return; }
        if (d.lines->take(l, key, value)) return;
        throw Fault{"this line means nothing in a [" + std::string(d.format->sourceName) + "] task: " + l};
    }

    TestSource* out_;
    std::optional<TaskDraft> draft_;
    std::vector<int> headerLines_;
    bool haveTitle_ = false;
    int lineNo_ = 0;
};

std::string utf8(TextView t) { return cp1251::toUtf8(t); }

std::string yesNo(bool b) { return b ? "yes" : "no"; }

const char* modeName(TWorkMode m)
{
    switch (m) {
    case TWorkMode::Hint: return "hint";
    case TWorkMode::Training: return "training";
    case TWorkMode::ControlWork: return "control";
    case TWorkMode::Credit: return "credit";
    case TWorkMode::Monitoring: return "monitoring";
    }
    return "training";
}

void printTask(std::ostringstream& o, const TTestTask& t, int number, const TTestSettings& s)
{
    o << "\n[" << formatName(t.format) << "]\n";
    o << "text: " << utf8(t.text) << "\n";
    if (const FormatDefinition* format = findFormat(t.format)) o << format->sourceLines(t);
    // Weight and link are left out at 0, the value endTask stores for a task that names none.
    if (s.weights[number] > 0) o << "weight: " << s.weights[number] << "\n";
    if (s.links[number] > 0) o << "link: " << s.links[number] << "\n";
}

} // namespace

bool parseSource(const std::string& text, TestSource* out, SourceError* error)
{
    *out = TestSource{};
    out->settings = TTestSettings::defaults(1, 0);
    // Emptied so that finish() can tell that no ranges: line was given and fill in the range over
    // all tasks.
    out->settings.ranges.clear();
    Parser parser(out);
    try {
        std::istringstream in(text);
        std::string l;
        int number = 0;
        while (std::getline(in, l)) {
            ++number;
            // A byte order mark left in place would become part of the first line, and a key there
            // would not be recognised.
            if (number == 1 && l.rfind("\xEF\xBB\xBF", 0) == 0) l.erase(0, 3);
            parser.line(number, l);
        }
        parser.finish();
    } catch (const Fault& f) {
        if (error) *error = SourceError{parser.lineNo(), f.message};
        return false;
    }
    return true;
}

std::string printSource(const TestSource& source)
{
    std::ostringstream o;
    const auto& s = source.settings;
    const int n = static_cast<int>(source.tasks.size());
    o << "title: " << utf8(source.title) << "\n";
    o << "mode: " << modeName(s.mode) << "\n";
    o << "time: " << s.timeLimit << "\n";
    o << "personification: " << yesNo(s.personification) << "\n";
    o << "sorting: " << yesNo(s.sorting) << "\n";
    o << "delay: " << yesNo(s.delay) << "\n";
    o << "no-free-navigation: " << yesNo(s.noFreeNavigation) << "\n";
    o << "review-in-compiled-order: " << yesNo(s.reviewInCompiledOrder) << "\n";
    o << "show-grade: " << yesNo(s.showGrade) << "\n";
    o << "grading: " << s.gradingSystem << "\n";
    o << "show-percent: " << yesNo(s.showPercent) << "\n";
    bool known = false;
    // A code without a caption in kGuessingChoices is printed as its number; toGuessing reads
    // either form.
    for (const auto& c : kGuessingChoices) known = known || c.code == s.guessingCode;
    o << "guessing: " << (known ? utf8(guessingCaption(s.guessingCode)) : std::to_string(s.guessingCode)) << "\n";
    if (s.password != 0) o << "password: " << s.password << "\n";
    // finish() fills in the range over all tasks by itself, so only other ranges are printed: with
    // 10 tasks 1-10 is left out and 1-9 is written.
    if (!(s.ranges.size() == 1 && s.ranges[0] == TaskRange{1, std::max(1, n)})) {
        o << "ranges:";
        for (const auto& r : s.ranges) o << " " << r.first << "-" << r.last;
        o << "\n";
    }
    for (int t = 1; t <= n; ++t) printTask(o, source.tasks[static_cast<std::size_t>(t - 1)], t, s);
    return o.str();
}

} // namespace kit
