// The item analysis on small sets of runs whose figures are worked out by
// hand below each case: the test's mean, median, spread, k-statistics and
// consistency, each task's facility, discrimination, efficiency and weights,
// the flags, and the variant counts of the upper and lower groups.
#include "results/item_analysis.h"
#include "results/item_analysis_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Rows = std::vector<std::pair<const char*, std::vector<int>>>;

AnalysisInput inputOf(const Rows& rows, std::size_t tasks)
{
    AnalysisInput in;
    in.tasks.resize(tasks);
    for (const auto& [name, percents] : rows) in.rows.push_back({name, percents, std::vector<Text>(tasks)});
    return in;
}

constexpr double kNull = NAN; // the figure must be null

void expectFigure(const Figure& got, double want, const char* what)
{
    if (std::isnan(want)) {
        EXPECT_FALSE(got.has_value()) << what << " = " << got.value_or(0);
        return;
    }
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(*got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

struct TaskWant {
    double facility, sd, discrimination, efficiency, intended, effective;
    std::vector<TaskFlag> flags;
};

struct Case {
    const char* what;
    Rows rows;
    std::vector<int> weights;
    double mean, median, sd, skewness, kurtosis, alpha, errorRatio, standardError;
    std::vector<TaskWant> tasks;
};

const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);

// Worked out with x = percent / 100 and T = Σx; V and Cov divide by n − 1.
const Case kCases[] = {
    // Ties in T (1, 1, 0, 0) and a negative covariance between the tasks.
    // x1 = 1,0,0,0 and x2 = 0,1,0,0: V(x) = 1/4, Cov(x1, x2) = −1/12, V(T) = 1/3.
    // alpha = 200 (1 − (1/2) / (1/3)) = −100; error ratio 100 √(1 + 1) = 141.42.
    // Deviations of T ±1/2: m2 = 1/4, m3 = 0, m4 = 1/16; k2 = 1/3,
    // k4 = 16 (5/16 − 9/16) / 6 = −2/3, kurtosis = −6.
    // Discrimination = Cov / V = −1/3; ranked covariance of (0,0,0,1) with
    // itself 1/4, efficiency −1/3. Cov(x, T) = 1/4 − 1/12 = 1/6 each.
    {"ties in T, negative covariance",
     {{"a101", {100, 0}}, {"a102", {0, 100}}, {"a103", {0, 0}}, {"a104", {0, 0}}},
     {},
     25, 25, 50 / r3, 0, -6, -100, 100 * r2, 50 * r2 / r3,
     {{25, 50, -100.0 / 3, -100.0 / 3, 50, 50, {TaskFlag::Key}},
      {25, 50, -100.0 / 3, -100.0 / 3, 50, 50, {TaskFlag::Key}}}},
    // n = 2: no skewness or kurtosis. T = 2.5, 1: V(T) = 9/8, sd 100 √(9/8) / 3.
    // Task 1 x = 1,0: V 1/2, rest 1.5,1 with V 1/8, Cov 1/4: r = 1.
    // Task 2 x = 1,1: sd 0, no discrimination, nothing to rank.
    // Task 3 x = .5,0: V 1/8, rest 2,1 with V 1/2, Cov 1/4: r = 1.
    // alpha = 150 (1 − (5/8) / (9/8)) = 200/3; 1 − alpha/100 = 1/3.
    // Cov(x, T) = 3/4, 0, 3/8: effective weights 2 − √2, 0, √2 − 1.
    // Weights 2, 1, 1 are meant as 50, 25, 25.
    {"two runs",
     {{"a101", {100, 100, 50}}, {"a102", {0, 100, 0}}},
     {2, 1, 1},
     175.0 / 3, 175.0 / 3, 100 * std::sqrt(9.0 / 8) / 3, kNull, kNull, 200.0 / 3, 100 / r3,
     100 * std::sqrt(9.0 / 8) / 3 / r3,
     {{50, 100 / r2, 100, 100, 50, 100 * (2 - r2), {}},
      {100, 0, kNull, kNull, 25, 0, {TaskFlag::Easy}},
      {25, 100 * std::sqrt(1.0 / 8), 100, 100, 25, 100 * (r2 - 1), {}}}},
    // Every pupil totals 1: no spread of T, so no skewness, kurtosis,
    // alpha or effective weights (every Cov(x, T) is 0). The rest of each
    // task is 1 − x: r = −1. Task 1 x = 1,0,.5,1: V = 11/48; ranked
    // (0,.5,1,1) with (0,0,.5,1) gives 3/16, efficiency −(11/48)/(3/16).
    {"every total the same",
     {{"a101", {100, 0}}, {"a102", {0, 100}}, {"a103", {50, 50}}, {"a104", {100, 0}}},
     {},
     50, 50, 0, kNull, kNull, kNull, kNull, kNull,
     {{62.5, 100 * std::sqrt(11.0 / 48), -100, -100 * 11.0 / 9, 50, kNull, {TaskFlag::Key}},
      {37.5, 100 * std::sqrt(11.0 / 48), -100, -100 * 11.0 / 9, 50, kNull, {TaskFlag::Key}}}},
    // A task that goes against the total: Cov(x1, T) = −1/6, so no
    // effective weight at all. T = 2,1,1: V 1/3; deviations 2/3, −1/3, −1/3
    // give g1 = 1/√2 and skewness √6 · g1 = √3. ΣV(x) = 1: alpha = −300,
    // 1 − alpha/100 = 4, error ratio 200.
    // Task 1: rest 2,0,1, Cov −1/2, r = −√3/2; ranked (0,0,1) with (0,1,2): 1/2.
    // Task 2: rest 1,1,0, Cov −1/6, V 1/3: r = −1/2; ranked: 1/3.
    // Task 3: the rest is 1 for all: nothing to correlate or rank.
    {"a negative covariance with the total",
     {{"a101", {0, 100, 100}}, {"a102", {100, 0, 0}}, {"a103", {0, 100, 0}}},
     {},
     400.0 / 9, 100.0 / 3, 100 / r3 / 3, r3, kNull, -300, 200, 200 / r3 / 3,
     {{100.0 / 3, 100 / r3, -50 * r3, -100, 100.0 / 3, kNull, {TaskFlag::Key}},
      {200.0 / 3, 100 / r3, -50, -50, 100.0 / 3, kNull, {TaskFlag::Key}},
      {100.0 / 3, 100 / r3, kNull, kNull, 100.0 / 3, kNull, {}}}},
    // One task: alpha needs two; the rest of the test is nothing.
    // x = 1,0,1: V 1/3; T = x; deviations 1/3, −2/3, 1/3: skewness −√3.
    {"one task",
     {{"a101", {100}}, {"a102", {0}}, {"a103", {100}}},
     {},
     200.0 / 3, 100, 100 / r3, -r3, kNull, kNull, kNull, kNull,
     {{200.0 / 3, 100 / r3, kNull, kNull, 100, 100, {}}}},
    // One run: only what needs no spread.
    {"one run",
     {{"a101", {100, 0}}},
     {},
     50, 50, kNull, kNull, kNull, kNull, kNull, kNull,
     {{100, kNull, kNull, kNull, kNull, kNull, {TaskFlag::Easy}},
      {0, kNull, kNull, kNull, kNull, kNull, {TaskFlag::Hard}}}},
};

TEST(ItemAnalysis, HandComputedCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        AnalysisInput in = inputOf(c.rows, c.tasks.size());
        for (std::size_t t = 0; t < c.weights.size(); ++t) in.tasks[t].weight = c.weights[t];
        const ItemAnalysis a = analyseItems(in);
        EXPECT_EQ(a.runs, static_cast<int>(c.rows.size()));
        expectFigure(a.test.mean, c.mean, "mean");
        expectFigure(a.test.median, c.median, "median");
        expectFigure(a.test.sd, c.sd, "sd");
        expectFigure(a.test.skewness, c.skewness, "skewness");
        expectFigure(a.test.kurtosis, c.kurtosis, "kurtosis");
        expectFigure(a.test.alpha, c.alpha, "alpha");
        expectFigure(a.test.errorRatio, c.errorRatio, "error ratio");
        expectFigure(a.test.standardError, c.standardError, "standard error");
        ASSERT_EQ(a.tasks.size(), c.tasks.size());
        for (std::size_t t = 0; t < c.tasks.size(); ++t) {
            SCOPED_TRACE("task " + std::to_string(t + 1));
            const TaskFigures& got = a.tasks[t];
            const TaskWant& want = c.tasks[t];
            EXPECT_EQ(got.task, static_cast<int>(t + 1));
            expectFigure(got.facility, want.facility, "facility");
            expectFigure(got.sd, want.sd, "sd");
            expectFigure(got.discrimination, want.discrimination, "discrimination");
            expectFigure(got.efficiency, want.efficiency, "efficiency");
            expectFigure(got.intendedWeight, want.intended, "intended weight");
            expectFigure(got.effectiveWeight, want.effective, "effective weight");
            EXPECT_EQ(got.flags, want.flags);
        }
    }
}

// The sample k-statistics of a lopsided set of totals, worked out from the
// central moments. T = 0,0,1,1,1,1,1,1 (two of eight wrong): mean 3/4, m2 = 3/16,
// m3 = (2 (−3/4)³ + 6 (1/4)³) / 8 = −3/32, m4 = (2 (3/4)⁴ + 6 (1/4)⁴) / 8 = 21/256.
// k2 = 8/7 m2 = 3/14; k3 = 64 m3 / 42 = −1/7; k4 = 64 (9 m4 − 21 m2²) / 210.
TEST(ItemAnalysis, KStatisticsOfLopsidedTotals)
{
    const Rows rows = {{"a1", {0}}, {"a2", {0}}, {"a3", {100}}, {"a4", {100}},
                       {"a5", {100}}, {"a6", {100}}, {"a7", {100}}, {"a8", {100}}};
    const ItemAnalysis a = analyseItems(inputOf(rows, 1));
    const double m2 = 3.0 / 16, m3 = -3.0 / 32, m4 = 21.0 / 256;
    const double k2 = 8 * m2 / 7, k3 = 64 * m3 / (7 * 6), k4 = 64 * (9 * m4 - 3 * 7 * m2 * m2) / (7 * 6 * 5);
    expectFigure(a.test.skewness, k3 / std::pow(k2, 1.5), "skewness");
    expectFigure(a.test.kurtosis, k4 / (k2 * k2), "kurtosis");
    EXPECT_NEAR(*a.test.kurtosis, 0.0, 1e-12); // 9 m4 = 21 m2² = 189/256: none at all
}

// Thresholds compare exactly: a facility of exactly 90 is not easy, of
// exactly 20 not hard, a discrimination of exactly 20 not weak, even where
// the printed fraction comes out a hair below.
TEST(ItemAnalysis, FlagThresholdsAreExact)
{
    Rows easy;
    for (int i = 0; i < 10; ++i) easy.push_back({"a", {i == 0 ? 0 : 100, 100}});
    EXPECT_TRUE(analyseItems(inputOf(easy, 2)).tasks[0].flags.empty());
    easy.push_back({"b", {100, 100}}); // 1000 / 11 > 90
    EXPECT_EQ(analyseItems(inputOf(easy, 2)).tasks[0].flags.front(), TaskFlag::Easy);

    Rows hard;
    for (int i = 0; i < 5; ++i) hard.push_back({"a", {i == 0 ? 100 : 0, 50}});
    EXPECT_TRUE(analyseItems(inputOf(hard, 2)).tasks[0].flags.empty());
    hard.push_back({"b", {0, 50}});
    EXPECT_EQ(analyseItems(inputOf(hard, 2)).tasks[0].flags.front(), TaskFlag::Hard);

    // x1 = 0,0,0,0,0,.5 and x2 = 0,0,0,.5,1,.5: r = 1/5 exactly, both ways.
    const Rows edge = {{"a1", {0, 0}}, {"a2", {0, 0}}, {"a3", {0, 0}},
                       {"a4", {0, 50}}, {"a5", {0, 100}}, {"a6", {50, 50}}};
    const ItemAnalysis at = analyseItems(inputOf(edge, 2));
    for (const TaskFigures& t : at.tasks) {
        EXPECT_NEAR(*t.discrimination, 20, 1e-12);
        EXPECT_TRUE(std::find(t.flags.begin(), t.flags.end(), TaskFlag::Weak) == t.flags.end());
    }
    Rows below = edge;
    below[5].second = {50, 45}; // r falls under 1/5
    const ItemAnalysis under = analyseItems(inputOf(below, 2));
    EXPECT_LT(*under.tasks[0].discrimination, 20);
    const auto& flags = under.tasks[0].flags;
    EXPECT_TRUE(std::find(flags.begin(), flags.end(), TaskFlag::Weak) != flags.end());
}

TEST(ItemAnalysis, GroupsAreAQuarterAndABitOfTheRows)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {11, 3}, {100, 27}, {10000, 2700}};
    for (auto [rows, g] : cases) EXPECT_EQ(extremeGroupSize(rows), g) << rows;
}

// Rows tied in T go by result name: the upper group of four is a101,
// not a102, and the lower one a104, not a103.
TEST(ItemAnalysis, VariantCountsInTheUpperAndLowerGroups)
{
    AnalysisInput in = inputOf({{"a102", {0, 100}}, {"a104", {0, 0}}, {"a101", {100, 0}}, {"a103", {0, 0}}}, 2);
    in.tasks[0] = {0, 0, "ABCD", std::string("A")};
    in.tasks[1] = {1, 0, "ABC", std::string("AB")};
    const std::vector<std::vector<Text>> answers = {{"B", "AB"}, {"B", "C"}, {"A", "A"}, {"C", ""}};
    for (std::size_t r = 0; r < answers.size(); ++r) in.rows[r].answers = answers[r];
    const ItemAnalysis a = analyseItems(in);

    struct Want {
        char letter;
        bool correct;
        int chosen, upper, lower;
        std::vector<VariantFlag> flags;
    };
    const std::vector<Want> first = {{'A', true, 1, 1, 0, {}},
                                     {'B', false, 2, 0, 1, {}},
                                     {'C', false, 1, 0, 0, {}},
                                     {'D', false, 0, 0, 0, {VariantFlag::Unused}}};
    // The strongest run, a101, chose only A of the second task; C went to
    // the weakest, a104: it attracts nobody strong.
    const std::vector<Want> second = {{'A', true, 2, 1, 0, {}}, {'B', true, 1, 0, 0, {}}, {'C', false, 1, 0, 1, {}}};
    for (const auto& [task, wants] : {std::pair{0, first}, std::pair{1, second}}) {
        const auto& got = a.tasks[static_cast<std::size_t>(task)].variants;
        ASSERT_EQ(got.size(), wants.size());
        for (std::size_t v = 0; v < wants.size(); ++v) {
            SCOPED_TRACE(std::string(1, wants[v].letter));
            EXPECT_EQ(got[v].letter, wants[v].letter);
            EXPECT_EQ(got[v].correct, wants[v].correct);
            EXPECT_EQ(got[v].chosen, wants[v].chosen);
            EXPECT_EQ(got[v].upper, wants[v].upper);
            EXPECT_EQ(got[v].lower, wants[v].lower);
            EXPECT_EQ(got[v].flags, wants[v].flags);
        }
    }

    // A wrong variant the strongest choose more than the weakest.
    in.rows[2].answers[0] = "C";
    const ItemAnalysis again = analyseItems(in);
    const auto& strong = again.tasks[0].variants;
    EXPECT_EQ(strong[2].flags, std::vector<VariantFlag>{VariantFlag::AttractsStrong});
    EXPECT_EQ(strong[0].flags, std::vector<VariantFlag>{});
}

TEST(ItemAnalysis, NoRunsGiveNullFiguresAndListsStillNameTheVariants)
{
    AnalysisInput in;
    in.tasks = {{0, 0, "AB", std::string("A")}, {2, 0, "", std::nullopt}};
    const std::string json = itemAnalysisJson(analyseItems(in));
    EXPECT_EQ(json,
              "{\"runs\": 0, \"test\": {\"mean\": null, \"median\": null, \"sd\": null, \"skewness\": null, "
              "\"kurtosis\": null, \"alpha\": null, \"error_ratio\": null, \"standard_error\": null}, \"tasks\": ["
              "{\"task\": 1, \"format\": 0, \"facility\": null, \"sd\": null, \"discrimination\": null, "
              "\"efficiency\": null, \"intended_weight\": null, \"effective_weight\": null, \"flags\": [], "
              "\"variants\": [{\"letter\": \"A\", \"correct\": true, \"chosen\": null, \"upper\": null, "
              "\"lower\": null, \"flags\": []}, {\"letter\": \"B\", \"correct\": false, \"chosen\": null, "
              "\"upper\": null, \"lower\": null, \"flags\": []}]}, "
              "{\"task\": 2, \"format\": 2, \"facility\": null, \"sd\": null, \"discrimination\": null, "
              "\"efficiency\": null, \"intended_weight\": null, \"effective_weight\": null, \"flags\": [], "
              "\"variants\": []}]}\n");
}

TEST(ItemAnalysis, JsonNumbersReadBackExactly)
{
    for (double v : {100.0 / 3, -100.0 / 3, 0.1 + 0.2, 1e-7, 50.0, 141.4213562373095}) {
        const std::string text = figureJson(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(figureJson(100.0 / 3), "33.333333333333336");
    EXPECT_EQ(figureJson(50.0), "50");
    EXPECT_EQ(figureJson(std::nullopt), "null");
    // "-0" never appears: a zero is a zero.
    const ItemAnalysis a = analyseItems(inputOf({{"a1", {0, 100}}, {"a2", {100, 100}}}, 2));
    EXPECT_EQ(figureJson(a.tasks[1].sd), "0");
    const ItemAnalysis ties = analyseItems(inputOf({{"a1", {0, 0}}, {"a2", {100, 100}}, {"a3", {0, 0}}, {"a4", {100, 100}}}, 2));
    EXPECT_EQ(figureJson(ties.test.skewness), "0");
}

// Percentages out of range, as a damaged file may give, count as 0 and 100.
TEST(ItemAnalysis, PercentagesAreHeldWithinTheScale)
{
    const ItemAnalysis a = analyseItems(inputOf({{"a1", {-40, 250}}, {"a2", {0, 100}}}, 2));
    expectFigure(a.tasks[0].facility, 0, "facility");
    expectFigure(a.tasks[1].facility, 100, "facility");
}

} // namespace
