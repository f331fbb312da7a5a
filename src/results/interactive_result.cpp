/*
 * Writes a run as CR LF lines: a header, then for some modes a block per task whose layout depends
 * on the task's format. writeResultFile checks the folder and name, serializeResult gathers the
 * bytes in a ResultText, and files::writeNew stores them. The lines carry no labels, so a reader
 * finds a value only by its place, and any change in order or number of lines changes the format.
 * Task, outcome and order are all looked up by the same position, so they must still agree when
 * this runs.
 */
#include "results/interactive_result.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "session/program.h"

#include <algorithm>

namespace {

// Matching windows store 13 + the chosen row; 13 alone means no row.
constexpr char kNoRow = 13;

class ResultText {
public:
    void line(TextView text)
    {
        bytes_ += text;
        bytes_ += "\r\n";
    }
    void number(long long n) { line(std::to_string(n)); }
    // One raw byte per window; windows never judged read as not selected.
    void pattern(const Text& marks, int count, char unset)
    {
        // Nothing to mark writes no line at all, not an empty one; a matching task with a count of
        // 1 comes here with 0.
        if (count <= 0) return;
        Text line = marks.substr(0, static_cast<std::size_t>(count));
        // The line gets exactly count bytes: marks "1" for 4 windows with unset '0' become "1000",
        // and longer marks are cut.
        line.resize(static_cast<std::size_t>(count), unset);
        this->line(line);
    }
    const Text& bytes() const { return bytes_; }

private:
    Text bytes_;
};

// Slots count from 1. An index outside 1..kSlots gives an empty text, so slotLines still writes as
// many lines as it was asked for. The empty text is static because a reference to it is returned.
const Text& slot(const TTestTask::Slots<Text>& slots, int k)
{
    static const Text kEmpty;
    return (k >= 1 && k <= kSlots) ? slots[static_cast<std::size_t>(k)] : kEmpty;
}

void slotLines(ResultText& out, const TTestTask::Slots<Text>& slots, int first, int last)
{
    for (int k = first; k <= last; ++k) out.line(slot(slots, k));
}

// The name's letter as is, each digit as its value (0x00 .. 0x09).
Text rawResultName(const std::string& name)
{
    Text raw = name;
    // Starts at 1 to leave the first character alone: "a123" becomes 'a' followed by the bytes 1,
    // 2, 3.
    for (std::size_t i = 1; i < raw.size(); ++i)
        if (raw[i] >= '0' && raw[i] <= '9') raw[i] = static_cast<char>(raw[i] - '0');
    return raw;
}

void header(ResultText& out, const Program& p)
{
    const TRunState& run = p.run;
    const bool credit = p.settings.mode == TWorkMode::Credit;
    out.line(rawResultName(run.resultName));
    // The mode is one raw byte here, not decimal digits as in the lines written by number().
    out.line(Text(1, static_cast<char>(static_cast<int>(p.settings.mode))));
    out.number(p.taskCount());
    out.number(run.completedCount);
    Text done;
    for (int t = 1; t <= p.taskCount(); ++t) done.push_back(p.outcome(t).done ? '\x01' : '\x00');
    out.line(done);
    out.number(run.itemsCounted);
    // Outside credit mode the two credit lines are still written, with the fixed values 0 and 1,
    // so the later header lines keep their places.
    out.number(credit ? run.attempts : 0);
    out.number(credit ? run.bestCorrect : 1);
    out.number(run.errorTotal);
    out.number(run.elapsedSeconds);
    out.line(run.sorted ? "1" : "0");
    out.line(run.pupilName);
    out.line(run.pupilClass);
    out.line(run.savedDate);
    out.line(run.savedTime);
}

// Six lines are common to all formats; what follows depends on the format written second, so a
// reader must know it before it can count the remaining lines.
void taskBlock(ResultText& out, Program& p, int position)
{
    TTestTask& task = p.task(position);
    const TTaskOutcome& o = p.outcome(position);
    const int a = task.count;
    out.number(p.order[static_cast<std::size_t>(position)]);
    out.number(static_cast<int>(task.format));
    out.line(task.text);
    out.number(o.guessableErrors);
    out.number(o.errors);
    out.line(o.answerRecord);
    switch (task.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoiceN:
        out.number(a);
        out.pattern(o.selectionMarks, a, '0');
        slotLines(out, task.variants, 1, a);
        break;
    case TTaskFormat::MultipleChoice:
        out.number(a);
        out.number(o.countedItems);
        out.pattern(o.selectionMarks, a, '0');
        slotLines(out, task.variants, 1, a);
        break;
    case TTaskFormat::DirectEntry:
        out.number(a);
        slotLines(out, task.variants, 1, a);
        slotLines(out, task.counterparts, 1, a);
        break;
    case TTaskFormat::Sequence:
        out.number(a);
        slotLines(out, task.counterparts, 1, a);
        break;
    case TTaskFormat::Matching:
        // One row fewer than the count: with a = 5 come the number 4, four variants, four pattern
        // bytes and then all five counterparts from the 5th down to the 1st. A chosen row 2 stands
        // in the pattern as 15.
        out.number(a - 1);
        slotLines(out, task.variants, 1, a - 1);
        out.pattern(o.selectionMarks, a - 1, kNoRow);
        for (int k = a; k >= 1; --k) out.line(slot(task.counterparts, k));
        break;
    case TTaskFormat::Restoration:
        out.number(a);
        // The second variant goes before the first, then the correct text; the order is part of
        // the format.
        out.line(slot(task.variants, 2));
        out.line(slot(task.variants, 1));
        out.line(slot(task.correct, 1));
        break;
    case TTaskFormat::Completion: {
        // The counterparts are indexed directly below, without the range check of slot(), so the
        // number of blanks is held within 0..kSlots first.
        const int blanks = std::clamp(task.blankCount, 0, kSlots);
        out.number(a);
        out.number(blanks);
        slotLines(out, task.variants, 1, a);
        for (int b = 1; b <= blanks; ++b) {
            // Taken by reference, so the blank put in for an empty text stays in the task, and a
            // second serialization gives the same line.
            Text& chosen = task.counterparts[static_cast<std::size_t>(b)];
            if (chosen.empty()) chosen.assign(1, ' ');
            out.line(chosen);
        }
        break;
    }
    }
}

} // namespace

bool keepsTaskBlocks(int mode)
{
    return mode == static_cast<int>(TWorkMode::Training) || mode == static_cast<int>(TWorkMode::ControlWork) ||
           mode == static_cast<int>(TWorkMode::Monitoring);
}

Text serializeResult(Program& p)
{
    ResultText out;
    header(out, p);
    // The other modes, credit among them, end with the header.
    if (keepsTaskBlocks(static_cast<int>(p.settings.mode)))
        for (int position = 1; position <= p.taskCount(); ++position) taskBlock(out, p, position);
    return out.bytes();
}

std::filesystem::path resultFilePath(const Program& p)
{
    return p.sets.testFolder / (p.run.resultName + ".rez");
}

files::NewFile writeResultFile(Program& p)
{
    // An empty folder would turn the path into a bare file name in the current directory. Both
    // refusals come before serializeResult, so a refused run keeps its completion texts unchanged.
    if (p.sets.testFolder.empty() || !files::isPlainFileName(p.run.resultName)) return files::NewFile::Failed;
    return files::writeNew(resultFilePath(p), serializeResult(p));
}
