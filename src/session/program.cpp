/*
 * Copies the loaded tasks into the run and turns the run's tallies into a score. Tasks count from
 * 1, and the loops go by presentedCount, which presentLoadedTest sets. settleFinishedRun corrects
 * the totals, gathers them through runCounts and writes the score and shares back into Program.
 */
#include "session/program.h"

#include <algorithm>

void presentLoadedTest(Program& p)
{
    p.presentedCount = p.test.taskCount;
    p.presented = p.test.tasks;
}

int totalItems(const Program& p)
{
    int sum = 0;
    for (int t = 1; t <= p.taskCount(); ++t) sum += std::max(p.task(t).items, 0);
    return sum;
}

RunCounts runCounts(const Program& p)
{
    RunCounts counts;
    for (int t = 1; t <= p.taskCount(); ++t) {
        const TTestTask& task = p.task(t);
        const TTaskOutcome& o = p.outcome(t);
        TaskCounts c;
        c.items = task.items;
        c.errors = o.errors;
        c.guessableErrors = o.guessableErrors;
        c.countedItems = o.countedItems;
        c.variants = task.count;
        // Weights are kept by file number, so the position goes through order first; a number
        // outside 1..kMaxTasks leaves the default weight.
        const int number = p.order[static_cast<std::size_t>(t)];
        if (number >= 1 && number <= kMaxTasks) c.weight = p.settings.weights[static_cast<std::size_t>(number)];
        counts.tasks.push_back(c);
    }
    counts.items = p.run.itemsCounted;
    counts.errors = p.run.errorTotal;
    counts.attempts = p.run.attempts;
    counts.best = p.run.bestCorrect;
    counts.done = p.run.completedCount;
    return counts;
}

ScoreRules scoreRules(const Program& p)
{
    ScoreRules r;
    r.mode = p.settings.mode;
    r.guessingCode = p.settings.guessingCode;
    r.gradingSystem = p.settings.gradingSystem;
    r.showGrade = p.settings.showGrade;
    r.showPercent = p.settings.showPercent;
    return r;
}

void settleFinishedRun(Program& p)
{
    TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    // At position 5 with 2 completed this gives 4; a count already equal to the position stays.
    if (run.completedCount < run.position) run.completedCount = run.position - 1;
    if (mode == TWorkMode::Credit) run.bestCorrect = std::max(run.bestCorrect, run.itemsCounted - run.errorTotal);
    else run.bestCorrect = 1;
    // Taken only now, because runCounts copies the completedCount and bestCorrect settled above.
    const RunCounts counts = runCounts(p);
    p.score = scoreRun(counts, scoreRules(p));
    const bool weightsUsed = mode != TWorkMode::Hint && mode != TWorkMode::Credit;
    const auto shares = scoreShares(counts, weightsUsed);
    for (int t = 1; t <= p.taskCount(); ++t) p.outcome(t).scoreShare = shares[static_cast<std::size_t>(t - 1)];
}
