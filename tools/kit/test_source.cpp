#include "kit/test_source.h"
#include "core/cp1251.h"
#include "formats/entry/entry_text.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

namespace kit {
namespace {

constexpr unsigned char kGapCode = 20;
constexpr unsigned char kBlankMark = 0x8B; // '‹' in a passage
constexpr int kMaxPairs = 7;

struct Fault {
    std::string message;
};

std::string trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

Text toText(const std::string& utf8, const char* what)
{
    bool lossless = true;
    Text t = cp1251::fromUtf8(utf8, &lossless);
    if (!lossless) throw Fault{std::string(what) + " holds a character the Windows-1251 code page has not"};
    for (char c : t)
        if (c == '\x1A') throw Fault{std::string(what) + " holds the end-of-file byte"};
    return t;
}

std::vector<std::string> splitBar(const std::string& value)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : value) {
        if (c == '|') {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(trim(cur));
    return parts;
}

int toInt(const std::string& v, const char* what, int lo, int hi)
{
    int x = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (v.empty() || ec != std::errc{} || p != v.data() + v.size())
        throw Fault{std::string(what) + " must be a whole number"};
    if (x < lo || x > hi)
        throw Fault{std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi)};
    return x;
}

bool toBool(const std::string& v, const char* what)
{
    const Text t = cp1251::lower(cp1251::fromUtf8(v));
    for (const char* yes : {"yes", "on", "1", "так", "true"})
        if (t == cpText(yes)) return true;
    for (const char* no : {"no", "off", "0", "ні", "false"})
        if (t == cpText(no)) return false;
    throw Fault{std::string(what) + " must be yes or no (так / ні)"};
}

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

const std::map<std::string, TTaskFormat>& formatNames()
{
    static const std::map<std::string, TTaskFormat> names = {
        {"single", TTaskFormat::SingleChoice},   {"multiple", TTaskFormat::MultipleChoice},
        {"entry", TTaskFormat::DirectEntry},     {"sequence", TTaskFormat::Sequence},
        {"matching", TTaskFormat::Matching},     {"restoration", TTaskFormat::Restoration},
        {"multiple-n", TTaskFormat::MultipleChoiceN}, {"completion", TTaskFormat::Completion},
    };
    return names;
}

std::string formatName(TTaskFormat f)
{
    for (const auto& [name, format] : formatNames())
        if (format == f) return name;
    return "single";
}

// One task as it is being read; turned into a TTestTask at its end.
struct TaskDraft {
    TTaskFormat format{};
    int headerLine = 0;
    std::optional<Text> text;
    std::vector<Text> correct, wrong;   // choice formats; sequence items in `correct`
    std::vector<std::pair<Text, Text>> pairs;
    std::optional<Text> extra;
    std::vector<Text> prompts;
    std::vector<std::vector<Text>> answers;
    int number = 0;
    bool numberGiven = false;
    std::vector<std::string> rows, levels;
    std::optional<std::string> gapOrder;
    std::optional<Text> keys;
    bool deletionInPlace = true;
    std::optional<Text> passage;
    std::vector<std::vector<Text>> blanks; // correct choice first
    std::optional<int> weight, link;
};

unsigned char letter(int k) { return static_cast<unsigned char>('A' + k - 1); }

// Splits a grid row written between bars into cells: a gap is {x} or {x:L},
// "{{" is a literal "{".
struct RowCells {
    Text cells;
    std::vector<std::pair<int, std::pair<unsigned char, std::optional<char>>>> gaps; // cell index, symbol, level
};

RowCells parseRow(const std::string& value)
{
    std::string v = trim(value);
    if (v.size() < 2 || v.front() != '|' || v.back() != '|') throw Fault{"a row is written between bars: row: |text|"};
    const Text t = toText(v.substr(1, v.size() - 2), "a row");
    RowCells row;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '{') {
            row.cells.push_back(t[i]);
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == '{') {
            row.cells.push_back('{');
            ++i;
            continue;
        }
        if (i + 2 >= t.size()) throw Fault{"a gap is written {x} or {x:level}"};
        const auto symbol = static_cast<unsigned char>(t[i + 1]);
        std::optional<char> level;
        std::size_t close = i + 2;
        if (t[close] == ':') {
            if (close + 2 >= t.size() + 0 || t[close + 1] < '0' || t[close + 1] > '2')
                throw Fault{"the level of a gap is 0, 1 or 2"};
            level = t[close + 1];
            close += 2;
        }
        if (close >= t.size() || t[close] != '}') throw Fault{"a gap is written {x} or {x:level}"};
        row.gaps.push_back({static_cast<int>(row.cells.size()), {symbol, level}});
        row.cells.push_back(static_cast<char>(kGapCode));
        i = close;
    }
    if (row.cells.size() > 15) throw Fault{"a row holds at most 15 cells"};
    while (row.cells.size() < 15) row.cells.push_back(' ');
    return row;
}

// The gaps (numbered in reading order) in the order the pointer visits
// them: as a gap-order: line gives it, else the reading order itself.
std::vector<int> pointerOrder(const std::optional<std::string>& line, int gaps)
{
    std::vector<int> order;
    if (!line) {
        for (int g = 1; g <= gaps; ++g) order.push_back(g);
        return order;
    }
    std::istringstream in(*line);
    std::string item;
    while (in >> item) order.push_back(toInt(item, "a gap of gap-order:", 1, std::max(1, gaps)));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool permutation = static_cast<int>(sorted.size()) == gaps;
    for (int g = 1; permutation && g <= gaps; ++g) permutation = sorted[static_cast<std::size_t>(g - 1)] == g;
    if (!permutation) throw Fault{"gap-order: names every gap of the rows once, by its number in reading order"};
    return order;
}

TTestTask finishTask(const TaskDraft& d)
{
    TTestTask t;
    t.format = d.format;
    if (!d.text) throw Fault{"the task has no text: line"};
    t.text = *d.text;
    switch (d.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN: {
        const int n = static_cast<int>(d.correct.size() + d.wrong.size());
        if (n < 1 || n > 7) throw Fault{"a choice task has 1 to 7 variants (+ and - lines)"};
        if (d.correct.empty()) throw Fault{"a choice task needs a correct variant (a + line)"};
        if (d.format == TTaskFormat::SingleChoice && d.correct.size() != 1)
            throw Fault{"a single choice task has exactly one + line"};
        int k = 0;
        for (const auto& v : d.correct) t.variants[++k] = v, t.correct[k] = v;
        for (const auto& v : d.wrong) t.variants[++k] = v;
        for (int i = 1; i <= n; ++i) t.letters[i] = letter(i);
        t.count = t.countLine = n;
        t.correctCount = static_cast<int>(d.correct.size());
        t.items = d.format == TTaskFormat::SingleChoice ? 1 : t.correctCount;
        break;
    }
    case TTaskFormat::Sequence: {
        const int n = static_cast<int>(d.correct.size());
        if (n < 2 || n > 7) throw Fault{"a sequence has 2 to 7 items (* lines)"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = t.correct[k] = d.correct[k - 1];
            t.letters[k] = letter(k);
            for (int j = 1; j < k; ++j)
                if (t.correct[j] == t.correct[k]) throw Fault{"two items of a sequence are the same"};
        }
        t.count = t.countLine = t.correctCount = t.items = n;
        break;
    }
    case TTaskFormat::Matching: {
        const int n = static_cast<int>(d.pairs.size());
        if (n < 1 || n > kMaxPairs) throw Fault{"a matching task has 1 to 7 pairs"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = d.pairs[k - 1].first;
            t.counterparts[k] = t.correct[k] = d.pairs[k - 1].second;
            t.letters[k] = static_cast<unsigned char>('a' + k - 1);
        }
        t.noExtraCounterpart = !d.extra || *d.extra == "--";
        t.counterparts[n + 1] = t.correct[n + 1] = t.noExtraCounterpart ? Text("--") : *d.extra;
        for (int k = 1; k <= n + 1; ++k) t.counterpartLetters[k] = letter(k);
        t.count = n + 1;
        t.countLine = t.items = n;
        break;
    }
    case TTaskFormat::DirectEntry: {
        const int n = static_cast<int>(d.prompts.size());
        if (n < 1 || n > 3) throw Fault{"direct entry has 1 to 3 prompt: lines"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = d.prompts[k - 1];
            const auto& list = d.answers[k - 1];
            if (list.size() > kAnswersPerLine) throw Fault{"an entry line accepts at most 12 answers"};
            t.entryAnswerCount[k] = static_cast<int>(list.size());
            for (std::size_t l = 0; l < list.size(); ++l) t.answerTable[k][l + 1] = list[l];
        }
        t.count = t.countLine = t.items = n;
        break;
    }
    case TTaskFormat::Restoration: {
        if (d.rows.empty() || d.rows.size() > 6) throw Fault{"a restoration task has 1 to 6 row: lines"};
        if (d.levels.size() > d.rows.size()) throw Fault{"more levels: lines than rows"};
        if (!d.keys) throw Fault{"a restoration task needs its keys: line"};
        Text grid, levelDigits;
        std::vector<Text> gaps; // cell + 40, symbol, level; in reading order
        for (int r = 0; r < 6; ++r) {
            RowCells row = r < static_cast<int>(d.rows.size()) ? parseRow(d.rows[r]) : RowCells{Text(15, ' '), {}};
            std::string lv = r < static_cast<int>(d.levels.size()) ? d.levels[r] : std::string(15, '0');
            if (lv.size() != 15 || lv.find_first_not_of("012") != std::string::npos)
                throw Fault{"a levels: line holds 15 digits 0, 1 or 2"};
            grid += row.cells;
            levelDigits += lv;
            for (const auto& [cell, gap] : row.gaps) {
                const int number = r * 15 + cell + 1;
                gaps.push_back({static_cast<char>(number + 40), static_cast<char>(gap.first),
                                gap.second ? *gap.second : lv[static_cast<std::size_t>(cell)]});
            }
        }
        t.variants[2] = grid + levelDigits + (d.deletionInPlace ? "+" : "-");
        for (int g : pointerOrder(d.gapOrder, static_cast<int>(gaps.size())))
            t.variants[2] += gaps[static_cast<std::size_t>(g - 1)];
        Text keys = *d.keys;
        if (keys.size() > 18) throw Fault{"the keyboard has at most 18 keys"};
        keys.resize(18, '_');
        t.counterparts[1] = keys;
        t.countLine = d.number;
        int keyCount = 0;
        for (char c : keys) keyCount += c != '_';
        t.count = std::max(2, d.number + keyCount);
        t.items = static_cast<int>(gaps.size());
        break;
    }
    case TTaskFormat::Completion: {
        if (!d.passage) throw Fault{"a completion task needs its passage: line"};
        const int blanks = static_cast<int>(d.blanks.size());
        if (blanks < 1 || blanks > 10) throw Fault{"a completion task has 1 to 10 blank: lines"};
        int marks = 0;
        for (char c : *d.passage) marks += static_cast<unsigned char>(c) == kBlankMark;
        if (marks != blanks)
            throw Fault{"the passage marks " + std::to_string(marks) + " blanks with ‹ but there are " +
                        std::to_string(blanks) + " blank: lines"};
        const int choices = static_cast<int>(d.blanks[0].size());
        if (choices < 2 || choices > 12) throw Fault{"a blank offers 2 to 12 choices"};
        for (int b = 1; b <= blanks; ++b) {
            if (static_cast<int>(d.blanks[b - 1].size()) != choices)
                throw Fault{"every blank offers the same number of choices"};
            for (int r = 1; r <= choices; ++r) t.answerTable[r][b] = d.blanks[b - 1][r - 1];
            t.correct[b] = t.answerTable[1][b];
        }
        for (int b = 1; b <= kAnswersPerLine; ++b)
            for (int r = 1; r <= kSlots; ++r) t.choiceLetters[r][b] = letter(r);
        t.variants[1] = *d.passage;
        t.blankCount = t.items = blanks;
        t.choiceCount = choices;
        // The result file keeps count variants of the task: one, so that a
        // review has the passage.
        t.count = t.countLine = d.numberGiven ? d.number : 1;
        break;
    }
    }
    return t;
}

class Parser {
public:
    explicit Parser(TestSource* out) : out_(out) {}

    void line(int number, const std::string& raw)
    {
        lineNo_ = number;
        const std::string l = trim(raw);
        if (l.empty() || l[0] == '#') return;
        if (l.front() == '[' && l.back() == ']') return startTask(l.substr(1, l.size() - 2));
        if (!draft_) return header(l);
        task(l);
    }

    void finish()
    {
        endTask();
        if (!haveTitle_) throw Fault{"the source has no title: line"};
        const int n = static_cast<int>(out_->tasks.size());
        if (n > kMaxTasks) throw Fault{"a test holds at most 60 tasks"};
        auto& s = out_->settings;
        // A test without tasks keeps the one range 1-1, as its settings file does.
        if (s.ranges.empty()) s.ranges = {{1, std::max(1, n)}};
        for (const auto& r : s.ranges)
            if (r.last > std::max(1, n) || r.first > r.last) throw Fault{"a range lies outside the tasks of the test"};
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
        endTask();
        const auto it = formatNames().find(trim(name));
        if (it == formatNames().end())
            throw Fault{"unknown task format [" + name +
                        "]; use single, multiple, multiple-n, entry, sequence, matching, restoration or completion"};
        draft_ = TaskDraft{};
        draft_->format = it->second;
        draft_->headerLine = lineNo_;
    }

    void endTask()
    {
        if (!draft_) return;
        const int at = lineNo_;
        lineNo_ = draft_->headerLine;
        out_->tasks.push_back(finishTask(*draft_));
        headerLines_.push_back(draft_->headerLine);
        const int t = static_cast<int>(out_->tasks.size());
        if (t <= kMaxTasks) {
            out_->settings.weights[t] = draft_->weight.value_or(0);
            out_->settings.links[t] = draft_->link.value_or(0);
        }
        lineNo_ = at;
        draft_.reset();
    }

    void task(const std::string& l)
    {
        TaskDraft& d = *draft_;
        const bool choice = d.format == TTaskFormat::SingleChoice || d.format == TTaskFormat::MultipleChoice ||
                            d.format == TTaskFormat::MultipleChoiceN;
        if (choice && (l.rfind("+ ", 0) == 0 || l == "+")) return d.correct.push_back(toText(trim(l.substr(1)), "a variant"));
        if (choice && (l.rfind("- ", 0) == 0 || l == "-")) return d.wrong.push_back(toText(trim(l.substr(1)), "a variant"));
        if (d.format == TTaskFormat::Sequence && (l.rfind("* ", 0) == 0 || l == "*"))
            return d.correct.push_back(toText(trim(l.substr(1)), "an item"));
        auto [key, value] = keyValue(l);
        if (key == "text") { d.text = toText(value, "the task text"); return; }
        if (key == "weight") { d.weight = toInt(value, "weight", 1, 99); return; }
        if (key == "link") { d.link = toInt(value, "link", 0, 9); return; }
        switch (d.format) {
        case TTaskFormat::Matching:
            if (key == "pair") {
                const auto parts = splitBar(value);
                if (parts.size() != 2) throw Fault{"a pair is written: pair: left item | counterpart"};
                if (static_cast<int>(d.pairs.size()) == kMaxPairs)
                    throw Fault{"a matching task has at most 7 pairs: the screen shows no more left items"};
                d.pairs.push_back({toText(parts[0], "a left item"), toText(parts[1], "a counterpart")});
                return;
            }
            if (key == "extra") { d.extra = toText(value, "the extra counterpart"); return; }
            break;
        case TTaskFormat::DirectEntry:
            if (key == "prompt") {
                d.prompts.push_back(toText(value, "a prompt"));
                d.answers.emplace_back();
                return;
            }
            if (key == "answer") {
                if (d.prompts.empty()) throw Fault{"answer: lines follow their prompt: line"};
                for (const auto& a : splitBar(value)) {
                    if (a.empty()) throw Fault{"an accepted answer is empty"};
                    Text answer = toText(a, "an answer");
                    // What the pupil's answer line can never hold could never be matched.
                    if (answer.size() > kLineCapacity)
                        throw Fault{"an accepted answer is longer than the 26 characters an answer line holds"};
                    Text typed = answer;
                    std::replace(typed.begin(), typed.end(), '_', ' ');
                    if (typed != " " && normalisedLine(typed) != typed)
                        throw Fault{"an accepted answer has spaces at an end or two together, which a typed line never has"};
                    d.answers.back().push_back(std::move(answer));
                }
                return;
            }
            break;
        case TTaskFormat::Restoration:
            if (key == "number") { d.number = toInt(value, "number", 0, 1000); return; }
            if (key == "row") {
                // The row keeps its blanks: take it from the raw line, between its bars.
                d.rows.push_back(value);
                return;
            }
            if (key == "levels") { d.levels.push_back(value); return; }
            if (key == "gap-order") { d.gapOrder = value; return; }
            if (key == "keys") {
                std::string v = value;
                std::string keys;
                for (char c : v)
                    if (c != '|') keys.push_back(c);
                d.keys = toText(keys, "the keys");
                return;
            }
            if (key == "deletion-in-place") { d.deletionInPlace = toBool(value, "deletion-in-place"); return; }
            break;
        case TTaskFormat::Completion:
            if (key == "number") {
                d.number = toInt(value, "number", 0, 1000);
                d.numberGiven = true;
                return;
            }
            if (key == "passage") { d.passage = toText(value, "the passage"); return; }
            if (key == "blank") {
                // Refused where it is written: the screen has ten fill-in
                // boxes, each listing at most twelve choices.
                if (d.blanks.size() >= 10)
                    throw Fault{"a completion task has at most 10 blank: lines (ten fill-in boxes on the screen)"};
                std::vector<Text> choices;
                int correctAt = 0;
                for (auto c : splitBar(value)) {
                    if (!c.empty() && c[0] == '+') {
                        if (correctAt) throw Fault{"a blank has one correct choice marked with +"};
                        correctAt = static_cast<int>(choices.size()) + 1;
                        c = trim(c.substr(1));
                    }
                    if (c.empty()) throw Fault{"a choice is empty"};
                    choices.push_back(toText(c, "a choice"));
                }
                if (choices.size() > 12)
                    throw Fault{"a blank offers at most 12 choices (a fill-in box lists twelve), not " +
                                std::to_string(choices.size())};
                if (correctAt > 1)
                    std::rotate(choices.begin(), choices.begin() + correctAt - 1, choices.begin() + correctAt);
                d.blanks.push_back(choices);
                return;
            }
            break;
        default: break;
        }
        throw Fault{"this line means nothing in a [" + formatName(d.format) + "] task: " + l};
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

// A grid row between bars with its gaps written back as {x} or {x:L}.
std::string printRow(const Text& grid, int r, const std::map<int, std::pair<char, char>>& gaps)
{
    Text row;
    for (int c = 0; c < 15; ++c) {
        const int cell = r * 15 + c + 1;
        const auto it = gaps.find(cell);
        const char ch = static_cast<char>(byteAt(grid, static_cast<std::size_t>(cell)));
        if (it != gaps.end()) {
            row += '{';
            row += it->second.first;
            if (it->second.second != static_cast<char>(byteAt(grid, static_cast<std::size_t>(90 + cell)))) {
                row += ':';
                row += it->second.second;
            }
            row += '}';
        } else if (ch == '{') {
            row += "{{";
        } else {
            row += ch;
        }
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return "row: |" + utf8(row) + "|";
}

void printTask(std::ostringstream& o, const TTestTask& t, int number, const TTestSettings& s)
{
    o << "\n[" << formatName(t.format) << "]\n";
    o << "text: " << utf8(t.text) << "\n";
    switch (t.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN:
        for (int k = 1; k <= t.count; ++k)
            o << (t.correct[k].empty() && !(k == 1 && t.format == TTaskFormat::SingleChoice) ? "- " : "+ ")
              << utf8(t.variants[k]) << "\n";
        break;
    case TTaskFormat::Sequence:
        for (int k = 1; k <= t.count; ++k) o << "* " << utf8(t.correct[k]) << "\n";
        break;
    case TTaskFormat::Matching:
        for (int k = 1; k < t.count; ++k) o << "pair: " << utf8(t.variants[k]) << " | " << utf8(t.correct[k]) << "\n";
        if (!t.noExtraCounterpart) o << "extra: " << utf8(t.correct[t.count]) << "\n";
        break;
    case TTaskFormat::DirectEntry:
        for (int k = 1; k <= t.count; ++k) {
            o << "prompt: " << utf8(t.variants[k]) << "\n";
            if (t.entryAnswerCount[k] == 0) continue;
            o << "answer: ";
            for (int l = 1; l <= t.entryAnswerCount[k]; ++l) o << (l > 1 ? " | " : "") << utf8(t.answerTable[k][l]);
            o << "\n";
        }
        break;
    case TTaskFormat::Restoration: {
        const Text& grid = t.variants[2];
        std::map<int, std::pair<char, char>> gaps;
        std::vector<int> cellsInPointerOrder;
        for (std::size_t at = 182; at + 2 <= grid.size(); at += 3) {
            gaps[byteAt(grid, at) - 40] = {grid[at], grid[at + 1]};
            cellsInPointerOrder.push_back(byteAt(grid, at) - 40);
        }
        if (t.countLine != 0) o << "number: " << t.countLine << "\n";
        for (int r = 0; r < 6; ++r) o << printRow(grid, r, gaps) << "\n";
        if (!std::is_sorted(cellsInPointerOrder.begin(), cellsInPointerOrder.end())) {
            o << "gap-order:";
            for (int cell : cellsInPointerOrder)
                o << " " << std::distance(gaps.begin(), gaps.find(cell)) + 1;
            o << "\n";
        }
        const std::string levels = grid.substr(90, 90);
        if (levels != std::string(90, '0'))
            for (int r = 0; r < 6; ++r) o << "levels: " << levels.substr(static_cast<std::size_t>(r) * 15, 15) << "\n";
        o << "keys: |" << utf8(t.counterparts[1].substr(0, 18)) << "|\n";
        if (byteAt(grid, 181) != '+') o << "deletion-in-place: no\n";
        break;
    }
    case TTaskFormat::Completion:
        if (t.countLine != 1) o << "number: " << t.countLine << "\n";
        o << "passage: " << utf8(t.variants[1]) << "\n";
        for (int b = 1; b <= t.blankCount; ++b) {
            o << "blank: +" << utf8(t.answerTable[1][b]);
            for (int r = 2; r <= t.choiceCount; ++r) o << " | " << utf8(t.answerTable[r][b]);
            o << "\n";
        }
        break;
    }
    if (s.weights[number] > 0) o << "weight: " << s.weights[number] << "\n";
    if (s.links[number] > 0) o << "link: " << s.links[number] << "\n";
}

} // namespace

bool parseSource(const std::string& text, TestSource* out, SourceError* error)
{
    *out = TestSource{};
    out->settings = TTestSettings::defaults(1, 0);
    out->settings.ranges.clear();
    Parser parser(out);
    try {
        std::istringstream in(text);
        std::string l;
        int number = 0;
        while (std::getline(in, l)) {
            ++number;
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
    for (const auto& c : kGuessingChoices) known = known || c.code == s.guessingCode;
    o << "guessing: " << (known ? utf8(guessingCaption(s.guessingCode)) : std::to_string(s.guessingCode)) << "\n";
    if (s.password != 0) o << "password: " << s.password << "\n";
    if (!(s.ranges.size() == 1 && s.ranges[0] == TaskRange{1, std::max(1, n)})) {
        o << "ranges:";
        for (const auto& r : s.ranges) o << " " << r.first << "-" << r.last;
        o << "\n";
    }
    for (int t = 1; t <= n; ++t) printTask(o, source.tasks[static_cast<std::size_t>(t - 1)], t, s);
    return o.str();
}

} // namespace kit
