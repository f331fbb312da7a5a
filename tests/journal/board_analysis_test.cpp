// What the board makes of the kept runs of a test for the item analysis:
// one row a run (a resend counted once), and the choice tasks with their
// keys told from the answers themselves.
#include "board_analysis.h"

#include <gtest/gtest.h>

namespace {

BoardRun runOf(const std::string& result, const std::string& pupil, std::vector<int> percents,
               std::vector<std::string> answers, const std::string& time = "10:00:00")
{
    BoardRun r;
    r.result = result;
    r.pupil = pupil;
    r.runDate = "2026-03-07";
    r.savedTime = time;
    r.percents = std::move(percents);
    r.answers = std::move(answers);
    return r;
}

TEST(BoardAnalysisInput, ARunSentAgainCountsOnceAndAnotherPcsNameTwiceCountsTwice)
{
    const std::vector<BoardRun> runs = {
        runOf("a101", "Аня", {100}, {"A"}),
        runOf("a102", "Борис", {0}, {"B"}),
        runOf("A101", "Аня", {0}, {"B"}),             // the first run resent: the later one stands
        runOf("a102", "Віра", {100}, {"A"}, "10:05:00"), // the same name drawn on another PC
        runOf("a103", "Галя", {100, 100}, {"A", "A"}),   // another version of the test
        runOf("a104", "Дмитро", {100}, {"A"}),
    };
    // The latest run has one task: the two-task run is left out.
    const AnalysisInput in = boardAnalysisInput(runs);
    ASSERT_EQ(in.rows.size(), 4u);
    EXPECT_EQ(in.rows[0].resultName, "a102");
    EXPECT_EQ(in.rows[1].resultName, "A101");
    EXPECT_EQ(in.rows[1].percents, std::vector<int>{0});
    EXPECT_EQ(in.rows[2].resultName, "a102");
    EXPECT_EQ(in.rows[3].resultName, "a104");
    EXPECT_FALSE(in.weightsKnown);
}

TEST(BoardAnalysisInput, ChoiceTasksAndTheirKeysAreToldFromTheAnswers)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> answers; // percent, answer record
        std::string letters;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"single choice", {{100, "A"}, {0, "C"}, {0, ""}, {0, "B"}}, "ABC", std::string("A")},
        {"multiple choice", {{100, "AB"}, {50, "A"}, {0, "BC"}}, "ABC", std::string("AB")},
        {"the key holds the last letter", {{100, "ABC"}, {66, "AB"}}, "ABC", std::string("ABC")},
        {"nobody right: no key", {{0, "B"}, {0, "D"}}, "ABCD", std::nullopt},
        {"a sequence", {{100, "ABCD"}, {50, "BACD"}}, "", std::nullopt},
        {"a direct entry", {{100, "2"}, {0, "3"}}, "", std::nullopt},
        {"a completion's blanks", {{100, "AA"}, {50, "AB"}}, "", std::nullopt},
        {"right answers that differ", {{100, "A"}, {100, "B"}}, "", std::nullopt},
        {"a key that is not the first letters", {{100, "B"}, {0, "A"}}, "", std::nullopt},
        {"no answer at all", {{0, ""}, {0, ""}}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BoardRun> runs;
        for (const auto& [percent, answer] : c.answers)
            runs.push_back(runOf("a" + std::to_string(100 + runs.size()), "", {percent}, {answer}));
        const AnalysisInput in = boardAnalysisInput(runs);
        ASSERT_EQ(in.tasks.size(), 1u);
        EXPECT_FALSE(in.tasks[0].format.has_value());
        EXPECT_EQ(in.tasks[0].letters, c.letters);
        EXPECT_EQ(in.tasks[0].correct, c.key);
    }
}

TEST(BoardAnalysisInput, NoRunsGiveNoRowsAndTheSectionSaysSo)
{
    const AnalysisInput in = boardAnalysisInput({});
    EXPECT_TRUE(in.rows.empty());
    const std::string html = analysisSectionHtml(analyseItems(in));
    EXPECT_NE(html.find("Немає результатів для аналізу"), std::string::npos);
}

// Names typed by pupils never reach the table; figures and flags do, with
// their keys for a script to read.
TEST(BoardAnalysisSection, TheTableMarksTheFlagsOfTasksAndVariants)
{
    const std::vector<BoardRun> runs = {
        runOf("a101", "", {0, 100}, {"B", "x"}), runOf("a102", "", {0, 100}, {"B", "x"}),
        runOf("a103", "", {100, 0}, {"A", "y"}), runOf("a104", "", {100, 0}, {"A", "y"}),
    };
    const std::string html = analysisSectionHtml(analyseItems(boardAnalysisInput(runs)));
    // Task 1: the strong chose B, the weak A, the key: check it; C is not known.
    EXPECT_NE(html.find("<tr class=\"key\" data-flags=\"key\">"), std::string::npos) << html;
    EXPECT_NE(html.find("data-letter=\"B\" data-flags=\"attracts-strong\""), std::string::npos) << html;
    EXPECT_NE(html.find("class=\"variant correct\" data-letter=\"A\""), std::string::npos) << html;
    EXPECT_EQ(html.find("data-letter=\"C\""), std::string::npos);
    EXPECT_NE(html.find("<td class=\"figure facility\">50,0</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"figure intended\">—</td>"), std::string::npos);
}

} // namespace
