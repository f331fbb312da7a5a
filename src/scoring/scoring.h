// Score on a base of 120 points, grade on the test's grading system,
// percentages, the monitoring grade and the four levels: arithmetic over a
// small record of counts, so that a live run, a review and the monitoring
// charts all compute the same figures from the same numbers.
#pragma once
#include "content/test_settings.h"
#include "core/text.h"
#include <string>
#include <vector>

// One task of a run.
struct TaskCounts {
    int items = 0;          // S
    int errors = 0;         // E
    int guessableErrors = 0;// H
    int countedItems = 0;   // X (multiple choice with any number), else 0
    int variants = 1;       // A: the task's `count`
    int weight = 0;         // W
};

struct RunCounts {
    std::vector<TaskCounts> tasks; // in any order; the sums do not depend on it
    int items = 0;                 // M
    int errors = 0;                // ERR
    int attempts = 0;              // credit: 1 for the first attempt, else 0
    int best = 0;                  // credit: best M - ERR over the attempts
    int done = 0;                  // tasks completed
};

struct ScoreRules {
    TWorkMode mode = TWorkMode::Training;
    int guessingCode = 1;
    int gradingSystem = 12;
    bool showGrade = true;
    bool showPercent = true;
};

// What recording a run computes.
struct RunScore {
    int score = 0;
    int grade = 0;
    bool gradeShown = false;
    std::string sound; // the grade's number, or "Last"
};

// The task's share of the 120 points (D), by items or by weights.
std::vector<double> scoreShares(const RunCounts& run, bool weightsUsed);
int computeScore(const RunCounts& run, const ScoreRules& rules);
// Grade, whether it is shown and its sound, from a score. Outside credit
// mode the best count is taken as 1, as the rules of showing want it.
RunScore computeGrade(int score, const RunCounts& run, const ScoreRules& rules);
RunScore scoreRun(const RunCounts& run, const ScoreRules& rules);

// The text of the progress disc: the share of correct items in percent or
// their number; empty with no errors or no correct item.
Text progressText(int items, int errors, bool showPercent);
// Credit: the best count of correct items (or its percentage) while it is
// below all items of the test; empty otherwise.
Text creditText(int best, int totalItems, bool showPercent);

// The grade the monitoring charts give a recorded run.
int monitoringGrade(const std::vector<TaskCounts>& tasks, int gradingSystem, int guessingCode);
// Per-task bar of the charts: correct share of the task in percent.
int taskPercent(const TaskCounts& task);

enum class Level { Low, Middle, Sufficient, High };
Level levelOf(int grade, int gradingSystem);
Text levelName(Level level); // "Низький", "Середній", "Достатній", "Високий"
