#include "results/result_reader.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/registry.h"
#include "formats/result_block.h"
#include "results/interactive_result.h"
#include "session/program.h"

#include <algorithm>
#include <vector>

namespace {

// The recorded run takes the run's place; the open test's tasks lend it
// their items, which count the unanswered tasks, and their number of
// answers to choose, which names a multiple choice (N) in the caption.
void clearRun(Program& p)
{
    p.run.position = 0;
    for (int t = 0; t <= kMaxTasks; ++t) {
        const TTestTask& loaded = p.test.tasks[static_cast<std::size_t>(t)];
        TTestTask& task = p.presented[static_cast<std::size_t>(t)];
        task = TTestTask{};
        task.items = loaded.items;
        task.correctCount = loaded.correctCount;
        p.outcomes[static_cast<std::size_t>(t)] = TTaskOutcome{};
        p.order[static_cast<std::size_t>(t)] = t;
    }
}

// The lines after the answer record; false when the format is unknown and
// nothing after it can be placed.
bool formatLines(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
{
    const FormatDefinition* format = findFormat(task.format);
    if (!format) return false;
    format->readResult(in, task, o);
    return true;
}

// The block after its task number; false when its format is unknown and
// nothing after it can be placed.
bool taskBlock(ResultLinesIn& in, TTestTask& task, TTaskOutcome& o)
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
void taskBlocks(ResultLinesIn& in, Program& p)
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
    ResultLinesIn in(bytes);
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

    p.presentedCount = std::clamp(in.number(), 0, kMaxTasks);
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
    ResultLinesIn in(bytes);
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
