#include "results/recorded_result.h"
#include "formats/test_file.h"
#include "results/result_reader.h"
#include "session/program.h"

namespace {

// After reading a result every task stands under its number in the test
// file, and so do the weights.
RunCounts countsByTaskNumber(const Program& p)
{
    RunCounts counts;
    for (int t = 1; t <= p.taskCount(); ++t) {
        const TTestTask& task = p.task(t);
        const TTaskOutcome& o = p.outcome(t);
        counts.tasks.push_back({task.items, o.errors, o.guessableErrors, o.countedItems, task.count,
                                p.settings.weights[static_cast<std::size_t>(t)]});
    }
    counts.items = p.run.itemsCounted;
    counts.errors = p.run.errorTotal;
    counts.attempts = p.run.attempts;
    counts.best = p.run.resultMode == TWorkMode::Credit ? p.run.bestCorrect : 1;
    counts.done = p.run.completedCount;
    return counts;
}

} // namespace

std::unique_ptr<Program> recordedResult(const Program& program, std::string_view menuName, MessagePort& messages)
{
    if (!program.testOpen()) return nullptr;
    auto copy = std::make_unique<Program>(program);
    Random random(1);
    // The test in memory may stand in a run's presentation order; the
    // result file's items are those of the tasks by their numbers.
    if (!loadTest(program.sets.testFolder, copy->test, random, nullptr, LoadOptions{false}).loaded()) return nullptr;
    const int tasks = copy->test.taskCount;
    if (!readResult(*copy, menuName, messages).loaded || copy->taskCount() != tasks) return nullptr;
    ScoreRules rules = scoreRules(*copy);
    rules.mode = copy->run.resultMode;
    copy->score = scoreRun(countsByTaskNumber(*copy), rules);
    return copy;
}
