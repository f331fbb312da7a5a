/*
 * Turns counts of items and errors into a score, a grade and the texts shown for them. scoreRun
 * passes the result of computeScore to computeGrade; both ask noItems first, so the item totals
 * used as divisors are not zero. Outside credit and hint mode, a task's errors cost a part of its
 * share from sharesFor. A weight sum of 0 tells sharesFor and penalisedScore alike to work by
 * items instead of weights. monitoringGrade reuses these helpers with its own item total.
 */
#include "scoring/scoring.h"
#include "core/cp1251.h"
#include "core/rounding.h"

#include <algorithm>

namespace {

constexpr double kBase = 120.0;

// A task without items can earn nothing and lose nothing: it is left out of
// every sum, so no share is ever divided by zero.
bool counts(const TaskCounts& t) { return t.items > 0; }

int weightSum(const std::vector<TaskCounts>& tasks)
{
    int sum = 0;
    for (const auto& t : tasks)
        if (counts(t)) sum += t.weight;
    return sum;
}

int divisorOf(int guessingCode, const TaskCounts& t) { return guessingCode == 0 ? t.variants : guessingCode; }

// Steps 1-4 of the training score: 120 less the penalty of every task.
double penalisedScore(const std::vector<TaskCounts>& tasks, const std::vector<double>& shares, int weights)
{
    double s = kBase;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const TaskCounts& t = tasks[i];
        if (!counts(t)) continue;
        // countedItems replaces items only while weights are in force. With items = 4 and
        // countedItems = 3, a share of 24 costs 8 points per error by weights, but 6 by items.
        const int d = (t.countedItems != 0 && weights != 0) ? t.countedItems : t.items;
        s -= t.errors * shares[i] / d;
    }
    return s;
}

std::vector<double> sharesFor(const std::vector<TaskCounts>& tasks, int items, int weights)
{
    std::vector<double> shares(tasks.size(), 0.0);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const TaskCounts& t = tasks[i];
        if (!counts(t)) continue;
        if (weights == 0) shares[i] = items > 0 ? t.items * kBase / items : 0.0;
        else shares[i] = t.weight * kBase / weights;
    }
    return shares;
}

int totalItems(const std::vector<TaskCounts>& tasks)
{
    int sum = 0;
    for (const auto& t : tasks) sum += std::max(t.items, 0);
    return sum;
}

// Needs at least one task and one item, which noItems ensures. With 10 tasks, attempt 2 starts
// from 120 - 12 = 108; if the run is unfinished and best is 30 of 40 items, each of the 10 lacking
// costs 3 points, leaving 78.
int creditScore(const RunCounts& run)
{
    const int tasks = static_cast<int>(run.tasks.size());
    int score = R(kBase - kBase * (run.attempts - 1) / tasks);
    if (run.done < tasks) {
        const int sum = totalItems(run.tasks);
        score = R(score - (kBase / sum) * (sum - run.best));
    }
    return std::max(score, 1);
}

// Credit divides by the number of tasks and their summed items, the other modes by run.items, so
// each tests its own divisor.
bool noItems(const RunCounts& run, const ScoreRules& rules)
{
    if (rules.mode == TWorkMode::Credit) return run.tasks.empty() || totalItems(run.tasks) == 0;
    return run.items <= 0;
}

} // namespace

std::vector<double> scoreShares(const RunCounts& run, bool weightsUsed)
{
    return sharesFor(run.tasks, run.items, weightsUsed ? weightSum(run.tasks) : 0);
}

int computeScore(const RunCounts& run, const ScoreRules& rules)
{
    if (noItems(run, rules)) return 0;
    if (rules.mode == TWorkMode::Credit) return creditScore(run);
    double s = 0;
    if (rules.mode == TWorkMode::Hint) {
        s = kBase - run.errors * kBase / run.items;
    } else {
        const int weights = weightSum(run.tasks);
        const auto shares = sharesFor(run.tasks, run.items, weights);
        s = penalisedScore(run.tasks, shares, weights);
        // Code 1 switches off the extra penalty for guessable errors. With code 0 the divisor is
        // the task's variants: a share of 24, 4 items, 4 variants and one such error cost a
        // further 24 / 4 / 4 = 1.5 points.
        if (rules.guessingCode != 1) {
            for (std::size_t i = 0; i < run.tasks.size(); ++i) {
                const TaskCounts& t = run.tasks[i];
                const int g = divisorOf(rules.guessingCode, t);
                if (!counts(t) || g <= 0) continue;
                const double v = shares[i] != 0 ? shares[i] : kBase / run.items;
                s -= t.guessableErrors * v / t.items / g;
            }
        }
    }
    int score = R(s);
    // 120 is kept for runs without errors: a score that merely rounds to 120 becomes 119.
    if (run.errors == 0) score = 120;
    else if (score == 120) score = 119;
    return score;
}

RunScore computeGrade(int score, const RunCounts& run, const ScoreRules& rules)
{
    RunScore r;
    r.score = score;
    if (noItems(run, rules)) {
        r.sound = "Last";
        return r;
    }
    const int scale = rules.gradingSystem;
    r.grade = std::max(R(static_cast<double>(scale * score) / kBase), 1);
    const int best = rules.mode == TWorkMode::Credit ? run.best : 1;
    // A second or later attempt shows the grade even with showGrade off or every item wrong;
    // monitoring hides it regardless.
    r.gradeShown = rules.mode != TWorkMode::Monitoring &&
                   ((rules.showGrade && best > 0 && run.errors != run.items) || run.attempts > 1);
    if (r.gradeShown) {
        // The sound is numbered on a scale of 12, cut to a whole number: grade 4 of 5 gives 48 / 5
        // = 9.
        r.sound = std::to_string(r.grade * 12 / scale);
    } else {
        r.sound = "Last";
        if (run.errors == run.items && run.attempts <= 1) r.grade = 0;
    }
    return r;
}

RunScore scoreRun(const RunCounts& run, const ScoreRules& rules)
{
    return computeGrade(computeScore(run, rules), run, rules);
}

Text progressText(int items, int errors, bool showPercent)
{
    if (items <= 0 || errors <= 0 || errors >= items) return {};
    // The error share is cut down, so the result rounds up: 1 error in 3 items gives 100 - 33 =
    // 67, whereas creditText gives 66 for 2 of 3.
    if (showPercent) return std::to_string(100 - errors * 100 / items) + "%";
    return std::to_string(items - errors);
}

Text creditText(int best, int totalItems, bool showPercent)
{
    if (best >= totalItems) return {};
    if (showPercent) return std::to_string(best * 100 / totalItems) + "%";
    return std::to_string(best);
}

int monitoringGrade(const std::vector<TaskCounts>& tasks, int gradingSystem, int guessingCode)
{
    int items = 0, sumS = 0, sumE = 0;
    for (const auto& t : tasks) {
        items += t.countedItems != 0 ? t.countedItems : t.items;
        sumS += t.items;
        sumE += t.errors;
    }
    if (items <= 0 || sumS == sumE) return 0;
    const int weights = weightSum(tasks);
    const auto shares = sharesFor(tasks, items, weights);
    double s = penalisedScore(tasks, shares, weights);
    if (guessingCode != 1) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            const TaskCounts& t = tasks[i];
            const int g = divisorOf(guessingCode, t);
            if (!counts(t) || g <= 0) continue;
            s -= t.guessableErrors * shares[i] / t.items / g;
        }
    }
    const int product = gradingSystem * R(s);
    if (product / 120 < 0) return 1;
    return R(product / kBase);
}

int taskPercent(const TaskCounts& t)
{
    const int m = t.countedItems != 0 ? t.countedItems : t.items;
    if (m <= 0) return 0;
    return (m - t.errors) * 100 / m;
}

// The limits are whole numbers and belong to the lower level: 3, 6 and 9 on a scale of 12, but 1,
// 2 and 3 on a scale of 5.
Level levelOf(int grade, int scale)
{
    if (grade <= scale / 4) return Level::Low;
    if (grade <= scale / 2) return Level::Middle;
    if (grade <= 3 * scale / 4) return Level::Sufficient;
    return Level::High;
}

Text levelName(Level level)
{
    switch (level) {
    case Level::Low: return cpText("Низький");
    case Level::Middle: return cpText("Середній");
    case Level::Sufficient: return cpText("Достатній");
    case Level::High: return cpText("Високий");
    }
    return {};
}
