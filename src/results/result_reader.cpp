#include "results/result_reader.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/interactive_result.h"
#include "session/program.h"

#include <algorithm>
#include <vector>

namespace {

// Lines as the line reader gives them, and raw runs of bytes for the
// pattern lines, whose bytes may equal a line end (13 marks a concept
// without a chosen row).
class ResultCursor {
public:
    // bytes: outlives the cursor.
    explicit ResultCursor(const Text& bytes) : bytes_(bytes)
    {
        const auto eof = bytes_.find('\x1A');
        if (eof != TextView::npos) bytes_ = bytes_.substr(0, eof);
    }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    Text line()
    {
        // A plain scan: a set of two line ends searched byte by byte costs a
        // call for every byte of a result file.
        std::size_t end = pos_;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
        Text l(bytes_.substr(pos_, end - pos_));
        pos_ = end;
        skipLineEnd();
        return l;
    }

    // count bytes as they stand, then the rest of their line.
    Text raw(int count)
    {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), bytes_.size() - pos_);
        Text r(bytes_.substr(pos_, n));
        pos_ += n;
        while (!atEnd() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
        skipLineEnd();
        return r;
    }

    // A decimal line; anything else reads as 0. Values are kept far from
    // the integer limits so that "count + 1" stays defined.
    int number()
    {
        const Text l = line();
        std::size_t i = 0;
        while (i < l.size() && l[i] == ' ') ++i;
        const bool negative = i < l.size() && l[i] == '-';
        if (negative) ++i;
        long long v = 0;
        for (; i < l.size() && l[i] >= '0' && l[i] <= '9'; ++i) v = std::min(v * 10 + (l[i] - '0'), kLimit);
        return static_cast<int>(negative ? -v : v);
    }

private:
    static constexpr long long kLimit = 1000000000;

    void skipLineEnd()
    {
        if (atEnd()) return;
        if (bytes_[pos_] == '\r') {
            ++pos_;
            if (!atEnd() && bytes_[pos_] == '\n') ++pos_;
        } else if (bytes_[pos_] == '\n') {
            ++pos_;
        }
    }

    TextView bytes_;
    std::size_t pos_ = 0;
};

void clearRun(Program& p)
{
    p.run.position = 0;
    for (int t = 0; t <= kMaxTasks; ++t) {
        TTestTask& task = p.test.tasks[static_cast<std::size_t>(t)];
        // The open test's items count the unanswered tasks; its number of
        // answers to choose names a multiple choice (N) in the caption.
        const int items = task.items;
        const int correctCount = task.correctCount;
        task = TTestTask{};
        task.items = items;
        task.correctCount = correctCount;
        p.outcomes[static_cast<std::size_t>(t)] = TTaskOutcome{};
        p.order[static_cast<std::size_t>(t)] = t;
    }
}

void storeSlot(TTestTask::Slots<Text>& slots, int k, Text value)
{
    if (k >= 1 && k <= kSlots) slots[static_cast<std::size_t>(k)] = std::move(value);
}

void slotLines(ResultCursor& in, TTestTask::Slots<Text>& slots, int count)
{
    for (int k = 1; k <= count && !in.atEnd(); ++k) storeSlot(slots, k, in.line());
}

void selectionFrom(TTaskOutcome& o, const Text& marks)
{
    o.selectionMarks = marks;
    for (std::size_t k = 0; k < marks.size() && k < kSlots; ++k) o.selected[k + 1] = marks[k] == '1';
}

// The lines after the answer record; false when the format is unknown and
// nothing after it can be placed.
bool formatLines(ResultCursor& in, TTestTask& task, TTaskOutcome& o)
{
    switch (task.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoiceN:
    case TTaskFormat::MultipleChoice:
        task.count = in.number();
        if (task.format == TTaskFormat::MultipleChoice) o.countedItems = in.number();
        if (task.count > 0) selectionFrom(o, in.raw(task.count));
        slotLines(in, task.variants, task.count);
        return true;
    case TTaskFormat::DirectEntry:
        task.count = in.number();
        slotLines(in, task.variants, task.count);
        slotLines(in, task.counterparts, task.count);
        return true;
    case TTaskFormat::Sequence:
        // The pupil's final order: where a judged run keeps it, and as the
        // windows' texts.
        task.count = in.number();
        slotLines(in, task.counterparts, task.count);
        task.variants = task.counterparts;
        return true;
    case TTaskFormat::Matching: {
        const int stored = in.number();
        slotLines(in, task.variants, stored);
        if (stored > 0) o.selectionMarks = in.raw(stored);
        for (int k = stored + 1; k >= 1 && !in.atEnd(); --k) {
            Text counterpart = in.line();
            if (counterpart == "--") task.noExtraCounterpart = true;
            storeSlot(task.counterparts, k, std::move(counterpart));
        }
        task.count = stored + 1;
        return true;
    }
    case TTaskFormat::Restoration:
        task.count = in.number();
        storeSlot(task.variants, 2, in.line());
        storeSlot(task.variants, 1, in.line());
        storeSlot(task.correct, 1, in.line());
        return true;
    case TTaskFormat::Completion:
        task.count = in.number();
        task.blankCount = in.number();
        slotLines(in, task.variants, task.count);
        slotLines(in, task.counterparts, task.blankCount);
        return true;
    }
    return false;
}

// The block after its task number; false when its format is unknown and
// nothing after it can be placed.
bool taskBlock(ResultCursor& in, TTestTask& task, TTaskOutcome& o)
{
    task.format = static_cast<TTaskFormat>(in.number());
    task.text = in.line();
    o.guessableErrors = in.number();
    o.errors = in.number();
    o.answerRecord = in.line();
    return formatLines(in, task, o);
}

// One block per position; a block whose task number is not a task of the
// file is read past and placed nowhere.
void taskBlocks(ResultCursor& in, Program& p)
{
    for (int position = 1; position <= p.taskCount() && !in.atEnd(); ++position) {
        const int t = in.number();
        const bool placed = t >= 1 && t <= p.taskCount();
        TTestTask scratchTask;
        TTaskOutcome scratchOutcome;
        TTestTask& task = placed ? p.task(t) : scratchTask;
        TTaskOutcome& o = placed ? p.outcome(t) : scratchOutcome;
        if (placed) p.order[static_cast<std::size_t>(position)] = t;
        if (!taskBlock(in, task, o)) return;
    }
}

void sortIntoCompiledOrder(TaskOrder& order, int positions)
{
    for (int i = 1; i < positions; ++i)
        for (int j = i + 1; j <= positions; ++j)
            if (order[static_cast<std::size_t>(j)] < order[static_cast<std::size_t>(i)])
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
}

} // namespace

void readResultBytes(const Text& bytes, Program& p)
{
    clearRun(p);
    ResultCursor in(bytes);
    TRunState& run = p.run;

    const Text name = in.line();
    run.resultName.clear();
    for (std::size_t i = 0; i < name.size(); ++i)
        run.resultName.push_back(i == 0 ? name[i] : static_cast<char>(name[i] + 0x30));
    const Text modeLine = in.line();
    TWorkMode mode = TWorkMode::Hint;
    const bool knownMode = !modeLine.empty() && workModeFromStored(static_cast<unsigned char>(modeLine[0]), &mode);
    run.resultMode = mode;
    const bool blocks = knownMode && keepsTaskBlocks(static_cast<int>(mode));

    p.test.taskCount = std::clamp(in.number(), 0, kMaxTasks);
    const int n = p.taskCount();
    run.completedCount = in.number();
    run.savedCompleted = run.completedCount;
    const Text doneFlags = in.line();
    if (blocks) run.completedCount = n;
    run.itemsCounted = in.number();
    run.attempts = in.number();
    run.bestCorrect = in.number();
    run.errorTotal = in.number();
    run.elapsedSeconds = in.number();
    run.sorted = in.line() == "1";
    run.pupilName = in.line();
    run.pupilClass = in.line();
    run.savedDate = in.line();
    run.savedTime = in.line();

    if (blocks) taskBlocks(in, p);

    // An unanswered task counts as wholly wrong: the task that stood at
    // that position, whichever it is.
    for (int position = 1; position <= n; ++position) {
        const int t = p.order[static_cast<std::size_t>(position)];
        TTaskOutcome& o = p.outcome(t);
        o.done = byteAt(doneFlags, static_cast<std::size_t>(position)) == 0x01;
        if (!o.done) o.errors = p.task(t).items;
    }
    if (p.settings.reviewInCompiledOrder) sortIntoCompiledOrder(p.order, std::clamp(run.completedCount, 0, n));
}

std::vector<RecordedAnswer> readResultAnswers(const Text& bytes)
{
    ResultCursor in(bytes);
    in.line();
    const Text modeLine = in.line();
    TWorkMode mode = TWorkMode::Hint;
    if (modeLine.empty() || !workModeFromStored(static_cast<unsigned char>(modeLine[0]), &mode) ||
        !keepsTaskBlocks(static_cast<int>(mode)))
        return {};
    const int n = std::clamp(in.number(), 0, kMaxTasks);
    for (int line = 4; line <= 15; ++line) in.line();
    std::vector<RecordedAnswer> answers;
    // One task's tables are large; every block is read over the same ones,
    // whose other values nothing here looks at.
    TTestTask task;
    TTaskOutcome o;
    for (int position = 1; position <= n && !in.atEnd(); ++position) {
        RecordedAnswer a;
        a.task = in.number();
        const bool known = taskBlock(in, task, o);
        a.answer = std::move(o.answerRecord);
        answers.push_back(std::move(a));
        if (!known) break;
    }
    return answers;
}

ResultReading readResult(Program& p, std::string_view menuName, MessagePort& messages)
{
    p.settings.personification = false;
    // The tasks of the open test are cleared for the review: OK must not
    // start a run over them until a test is opened again.
    p.run.okEnabled = false;
    p.run.answerReady = false;
    p.run.wait = false;
    std::string name(menuName);
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    clearRun(p);

    std::optional<Text> bytes;
    if (!p.sets.testFolder.empty())
        if (const auto path = files::findIgnoringCase(p.sets.testFolder, name + ".Rez"))
            bytes = files::read(*path, {fileLimits::kResultFile, false});
    if (!bytes) {
        messages.showMessage(cpText("Ошибка доступа "));
        return {};
    }
    readResultBytes(*bytes, p);
    return {true, p.run.resultMode != TWorkMode::Monitoring};
}
