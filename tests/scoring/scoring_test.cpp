/*
 * Checks scores, grades, sounds and texts against numbers worked out by hand. The helpers build
 * the counts of a finished run and the rules it is scored by; scoreRun then gives the whole
 * result, while computeScore, computeGrade and monitoringGrade are also tested alone. A score is a
 * share of 120 and the grade maps it to the scale in use, so 84 becomes 8 on 12 points. No engine
 * or stage takes part.
 */
#include "core/cp1251.h"
#include "scoring/scoring.h"
#include <gtest/gtest.h>

namespace {

// n single-choice tasks of A variants, the first `wrong` of them answered wrong.
RunCounts singleChoiceRun(int n, int wrong, int variants = 4)
{
    RunCounts run;
    for (int t = 0; t < n; ++t) {
        TaskCounts c;
        c.items = 1;
        c.variants = variants;
        // In a single choice the one error can be a guess, so it enters both counts and is open to
        // the guessing correction.
        c.errors = c.guessableErrors = t < wrong ? 1 : 0;
        run.tasks.push_back(c);
    }
    run.items = n;
    run.errors = wrong;
    run.done = n;
    return run;
}

// Guessing code 1 means no correction, so tests that leave it out get the plain share of correct
// items.
ScoreRules rules(TWorkMode mode, int guessing = 1, int scale = 12)
{
    ScoreRules r;
    r.mode = mode;
    r.guessingCode = guessing;
    r.gradingSystem = scale;
    return r;
}

// The tasks carry no errors; attempts, done and best are what set these runs apart.
RunCounts creditRun(int tasks, int attempts, int done, int best)
{
    RunCounts run = singleChoiceRun(tasks, 0);
    run.attempts = attempts;
    run.done = done;
    run.best = best;
    return run;
}

struct ScoreCase {
    const char* what;
    RunCounts run;
    ScoreRules rules;
    int score, grade;
    bool shown;
    const char* sound;
};

TEST(Scoring, WorkedNumbers)
{
    RunCounts weighted = singleChoiceRun(2, 1);
    // The wrong task holds 3 of the 4 weight units, so 120 * 1 / 4 = 30 is left.
    weighted.tasks[0].weight = 3;
    weighted.tasks[1].weight = 1;
    RunCounts strongGuessing = singleChoiceRun(10, 9, 2);
    // Among ten items an error costs 12 points uncorrected: 120 - 3 * 12 = 84. The expected 75
    // means 15 points an error with code 0 and four variants, and -42 means 18 with code 2 and two
    // variants. The credit rows fit a loss of 12 for each attempt after the first: 120 - 24 = 96
    // and 72 - 12 = 60. Sounds follow a scale of 12, cut down rather than rounded: 8 of 10 is 9.6
    // and sounds 9.
    const ScoreCase cases[] = {
        {"ten single choices, three wrong, no correction", singleChoiceRun(10, 3), rules(TWorkMode::Training), 84, 8,
         true, "8"},
        {"the same with the optimal correction and four variants", singleChoiceRun(10, 3),
         rules(TWorkMode::Training, 0), 75, 8, true, "8"},
        {"no error scores 120 whatever the correction", singleChoiceRun(10, 0), rules(TWorkMode::Training, 2), 120,
         12, true, "12"},
        {"one error among 300 items rounds to 120 and becomes 119", singleChoiceRun(300, 1),
         rules(TWorkMode::ControlWork), 119, 12, true, "12"},
        {"weights 3 and 1, first wrong", weighted, rules(TWorkMode::Training), 30, 3, true, "3"},
        {"credit, ten tasks, third attempt successful", creditRun(10, 3, 10, 10), rules(TWorkMode::Credit), 96, 10,
         true, "10"},
        {"credit, second attempt ran out of time after six", creditRun(10, 2, 6, 6), rules(TWorkMode::Credit), 60, 6,
         true, "6"},
        {"every item wrong", singleChoiceRun(10, 10), rules(TWorkMode::Training), 0, 0, false, "Last"},
        {"a strong correction drives the score below 0", strongGuessing, rules(TWorkMode::Training, 2), -42, 1, true,
         "1"},
        {"hint mode: share of correct items, no correction", singleChoiceRun(10, 3), rules(TWorkMode::Hint, 0), 84, 8,
         true, "8"},
        {"monitoring never shows the grade", singleChoiceRun(10, 3), rules(TWorkMode::Monitoring), 84, 8, false,
         "Last"},
        {"grade 9 on 12 points sounds 9", singleChoiceRun(4, 1), rules(TWorkMode::Training), 90, 9, true, "9"},
        {"grade 8 on 10 points sounds 9", singleChoiceRun(10, 2), rules(TWorkMode::Training, 1, 10), 96, 8, true,
         "9"},
        {"grade 100 on 100 points sounds 12", singleChoiceRun(10, 0), rules(TWorkMode::Training, 1, 100), 120, 100,
         true, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunScore r = scoreRun(c.run, c.rules);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.grade, c.grade);
        EXPECT_EQ(r.gradeShown, c.shown);
        EXPECT_EQ(r.sound, c.sound);
    }
}

TEST(Scoring, GradeRoundsHalvesToEven)
{
    // 9 of 10 items: score 108, grade R(10.8) = 11; 75 of 120 on 12 points: R(7.5) = 8.
    EXPECT_EQ(scoreRun(singleChoiceRun(10, 1), rules(TWorkMode::Training)).grade, 11);
    // The two halves belong together: rounding up would give 8 and 9, rounding down 7 and 8, and
    // only rounding to even gives 8 twice.
    EXPECT_EQ(computeGrade(75, singleChoiceRun(10, 3), rules(TWorkMode::Training)).grade, 8);
    EXPECT_EQ(computeGrade(85, singleChoiceRun(10, 3), rules(TWorkMode::Training, 1, 12)).grade, 8); // 8.5 -> 8
}

TEST(Scoring, WeightsUseCountedItemsOfMultipleChoice)
{
    // A multiple-choice task with X = 3 counted items and 2 errors carries its
    // weight's share and loses 2/3 of it.
    RunCounts run;
    // The fields run items, errors, guessable errors, counted items, variants, weight. With equal
    // weights the first task keeps 1/3 and the second all, so 120 * (1/3 + 1) / 2 = 80.
    run.tasks = {{2, 2, 0, 3, 4, 1}, {1, 0, 0, 0, 4, 1}};
    run.items = 4;
    run.errors = 2;
    EXPECT_EQ(computeScore(run, rules(TWorkMode::Training)), 80);
}

TEST(Scoring, NoItemsNeverDivides)
{
    RunCounts empty;
    // Items and weight are both 0, so every divisor a score could use is empty.
    empty.tasks = {{0, 0, 0, 0, 1, 0}};
    for (TWorkMode mode : {TWorkMode::Hint, TWorkMode::Training, TWorkMode::Credit}) {
        const RunScore r = scoreRun(empty, rules(mode, 0));
        EXPECT_EQ(r.grade, 0);
        EXPECT_FALSE(r.gradeShown);
        EXPECT_EQ(r.sound, "Last");
    }
    // A task without items is left out of the sums: the others score as if it
    // were not there.
    RunCounts run = singleChoiceRun(10, 3);
    // The weight of 5 would pull the result away from 75 if this task were counted.
    run.tasks.push_back({0, 0, 0, 0, 1, 5});
    EXPECT_EQ(computeScore(run, rules(TWorkMode::Training, 0)), 75);
    EXPECT_EQ(monitoringGrade(run.tasks, 12, 1), 8);
}

TEST(Scoring, CreditScoreIsAtLeastOne)
{
    // A first attempt with nothing right would come to 0, and the floor lifts it to 1.
    EXPECT_EQ(computeScore(creditRun(10, 1, 0, 0), rules(TWorkMode::Credit)), 1);
    EXPECT_EQ(scoreRun(creditRun(10, 1, 10, 10), rules(TWorkMode::Credit)).score, 120);
    // A later attempt shows the grade even when nothing was right.
    EXPECT_TRUE(scoreRun(creditRun(10, 2, 0, 0), rules(TWorkMode::Credit)).gradeShown);
}

TEST(Scoring, ProgressAndCreditTexts)
{
    // The percentage is what the errors leave: 2 of 7 is 28 after cutting, and 100 - 28 = 72,
    // whereas 5 of 7 cut directly would give 71. The text stays empty without errors, with nothing
    // right and without items.
    EXPECT_EQ(progressText(7, 2, true), "72%");
    EXPECT_EQ(progressText(7, 2, false), "5");
    EXPECT_EQ(progressText(7, 0, true), "");
    EXPECT_EQ(progressText(7, 7, true), "");
    EXPECT_EQ(progressText(0, 0, true), "");
    EXPECT_EQ(creditText(6, 10, false), "6");
    // Here the share itself is cut: 600 / 9 gives 66.
    EXPECT_EQ(creditText(6, 9, true), "66%");
    EXPECT_EQ(creditText(10, 10, true), "");
}

TEST(Scoring, MonitoringGrade)
{
    EXPECT_EQ(monitoringGrade(singleChoiceRun(10, 3).tasks, 12, 1), 8);
    EXPECT_EQ(monitoringGrade(singleChoiceRun(10, 10).tasks, 12, 1), 0);
    // Below zero after the correction: the grade is 1 once the product reaches -120.
    EXPECT_EQ(monitoringGrade(singleChoiceRun(10, 9, 2).tasks, 12, 2), 1);
    // Counted items replace the items in the total.
    std::vector<TaskCounts> tasks = {{2, 1, 0, 3, 4, 0}, {1, 0, 0, 0, 4, 0}};
    EXPECT_EQ(monitoringGrade(tasks, 12, 1), 9); // M' = 4: s = 120 - 1 * 60 / 2 = 90
    // Counted items are the base here too: (3 - 1) of 3 is 66 percent after cutting.
    EXPECT_EQ(taskPercent(tasks[0]), 66);
}

TEST(Scoring, Levels)
{
    // The index is the grade itself, starting at 0, so each table has one entry more than its
    // scale has points. On 12 points the level changes at 4, 7 and 10, on 5 points at 2, 3 and 4.
    const char* twelve[] = {"Низький", "Низький", "Низький", "Низький", "Середній", "Середній", "Середній",
                            "Достатній", "Достатній", "Достатній", "Високий", "Високий", "Високий"};
    for (int g = 0; g <= 12; ++g) EXPECT_EQ(levelName(levelOf(g, 12)), cpText(twelve[g])) << g;
    const char* five[] = {"Низький", "Низький", "Середній", "Достатній", "Високий", "Високий"};
    for (int g = 0; g <= 5; ++g) EXPECT_EQ(levelName(levelOf(g, 5)), cpText(five[g])) << g;
}

} // namespace
