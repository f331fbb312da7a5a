// What the results database makes of a message and what the board shows of
// it: decoded values, the journal's grade, the chart figures and the texts
// a browser or a spreadsheet gets.
#include "board_text.h"
#include "chart_figures.h"
#include "chart_svg.h"
#include "decoded_run.h"

#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace {

// Every line is turned into cp1251 bytes and closed with CRLF, the last one included, so a caller
// that needs a cut stream has to write it by hand.
Text messageOf(const std::vector<std::string>& lines)
{
    Text m;
    for (const std::string& line : lines) m += cpText(line) + "\r\n";
    return m;
}

// The result name comes from the grade, so grade 3 gives "m103", and two runs with equal grades
// share one name. Fields not set here keep their defaults.
BoardRun runOf(const std::string& pupil, std::vector<int> percents, int grade, int scale = 12)
{
    BoardRun r;
    r.pupil = pupil;
    r.result = "m" + std::to_string(100 + grade);
    r.percents = std::move(percents);
    r.grade = grade;
    r.scale = scale;
    return r;
}

TEST(DecodedRun, EveryLineOfAMonitoringMessageBecomesItsValue)
{
    // The line "3" after the score counts the tasks: three percents follow it, then three answers.
    // An empty answer still takes up its line, or the answers after it would move up by one task.
    const Text raw = messageOf({"m512", "S07-4711", "754", "10:41:07", "4", "1", "1", "Ковальчук Марія", "7-Б",
                                "21.12.26", "Дроби", "66", "80", "3", "100", "0", "-50", "AC", "", "ВГБА"});
    const ReceivedMessage m = checkJournalMessage(raw);
    ASSERT_TRUE(m.wellFormed) << m.fault;
    const DecodedRun r = decodeRun(m, raw);
    EXPECT_EQ(r.result, "m512");
    EXPECT_EQ(r.subject, "S07-4711");
    EXPECT_EQ(r.seconds, 754);
    EXPECT_EQ(r.savedTime, "10:41:07");
    EXPECT_EQ(r.mode, 4);
    EXPECT_TRUE(r.sorted);
    EXPECT_TRUE(r.endOfRun);
    EXPECT_EQ(r.pupil, "Ковальчук Марія");
    EXPECT_EQ(r.className, "7-Б");
    // The message writes day, month and a two-digit year; the decoded date is in ISO order, so it
    // sorts as text.
    EXPECT_EQ(r.runDate, "2026-12-21");
    EXPECT_EQ(r.test, "Дроби");
    EXPECT_EQ(r.success, 66);
    EXPECT_EQ(r.score, 80);
    // No grading system is passed, so the default of twelve applies: 80 * 12 / 120 = 8.
    EXPECT_EQ(r.grade, 8);
    ASSERT_EQ(r.tasks.size(), 3u);
    EXPECT_EQ(r.tasks[0].percent, 100);
    // A percent below zero is kept as it came, not raised to 0.
    EXPECT_EQ(r.tasks[2].percent, -50);
    EXPECT_EQ(r.tasks[0].answer, "AC");
    EXPECT_EQ(r.tasks[1].answer, "");
    EXPECT_EQ(r.tasks[2].answer, "ВГБА");
    // Decoding leaves the raw text alone, digits after the hyphen of the subject included; masking
    // them is a separate call.
    EXPECT_EQ(r.raw, raw);
}

TEST(DecodedRun, AnEmptyClassAndAResendFromAReview)
{
    // The class line " -" stands for no class, and a task count of 0 ends the message with neither
    // percents nor answers.
    const Text raw = messageOf({"k100", "S00", "5", "08:00:00", "1", "0", "0", "Іван", " -", "31.13.25", "Т", "100",
                                "120", "0"});
    const ReceivedMessage m = checkJournalMessage(raw);
    ASSERT_TRUE(m.wellFormed) << m.fault;
    // The third argument is the grading system, so the full score of 120 becomes grade 5 instead
    // of 12.
    const DecodedRun r = decodeRun(m, raw, 5);
    EXPECT_EQ(r.className, "");
    EXPECT_FALSE(r.endOfRun);
    // An impossible date does not make the message malformed; it only leaves the date empty.
    EXPECT_EQ(r.runDate, "") << "month 13 is no date";
    EXPECT_EQ(r.grade, 5);
    EXPECT_EQ(r.scale, 5);
    EXPECT_TRUE(r.tasks.empty());
}

TEST(DecodedRun, OnlyTheDigitsOfAMonitoringPasswordAreMasked)
{
    // Only a tail made up wholly of digits after the last hyphen is masked, one star for each
    // digit: "S0-1-22" keeps its 1, and "S00-12a" stays whole because of the letter.
    struct Case {
        const char* line2;
        const char* kept;
    } const cases[] = {
        {"S00-54321", "S00-*****"}, {"S07-1", "S07-*"}, {"S00", "S00"},          {"S00-", "S00-"},
        {"S00-12a", "S00-12a"},     {"-42", "-**"},      {"S0-1-22", "S0-1-**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2);
        // The third line is all digits too and must come through untouched.
        EXPECT_EQ(withPasswordMasked(messageOf({"m100", c.line2, "754"})), messageOf({"m100", c.kept, "754"}));
    }
    EXPECT_EQ(withPasswordMasked("m100\r\nS00-54321"), "m100\r\nS00-*****") << "a stream cut short";
    EXPECT_EQ(withPasswordMasked("S00-54321"), "S00-54321") << "no second line";
}

TEST(DecodedRun, ARunIsSavedWhenItsDateAndTimeSayOrElseWhenItArrived)
{
    DecodedRun r;
    r.runDate = "2026-12-21";
    r.savedTime = "08:15:00";
    EXPECT_EQ(savedStampOf(r, "2026-12-22T09:00:00"), "2026-12-21T08:15:00");
    // Each of these breaks the two-digit HH:MM:SS form or its ranges. The arrival stamp then
    // replaces date and time together; the run's date is never joined to the arrival's time.
    for (const char* time : {"8:15:00", "24:00:00", "08:60:00", "08-15-00", ""}) {
        r.savedTime = time;
        EXPECT_EQ(savedStampOf(r, "2026-12-22T09:00:00"), "2026-12-22T09:00:00") << time;
    }
    r.savedTime = "08:15:00";
    r.runDate = "";
    EXPECT_EQ(savedStampOf(r, "2026-12-22T09:00:00"), "2026-12-22T09:00:00");
}

TEST(DecodedRun, GradeOfAScore)
{
    // The grades fit score * scale / 120 rounded to the nearest whole, with halves going to the
    // even one: 75 on 12 is 7.5 and gives 8, 60 on 5 is 2.5 and gives 2. Below 1 the success
    // decides: 0 gives grade 0, anything above it at least grade 1.
    struct Case {
        int score, success, scale, grade;
    } const cases[] = {
        {84, 75, 12, 8}, {75, 70, 12, 8}, {120, 100, 12, 12}, {119, 99, 12, 12}, {30, 50, 12, 3},
        {5, 4, 12, 1},   // a low score is still graded 1
        {-20, 10, 12, 1}, // a strong guessing correction drives the score below 0
        {0, 0, 12, 0},   // every item wrong
        {60, 50, 5, 2},  {66, 60, 100, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " on " + std::to_string(c.scale));
        EXPECT_EQ(gradeOfScore(c.score, c.success, c.scale), c.grade);
    }
}

TEST(ChartFigures, AveragesByIntegerDivisionOverTheRuns)
{
    const auto f = chartFiguresOf({runOf("А", {100, 50}, 9), runOf("Б", {50, 50}, 6), runOf("", {0, 100}, 3)});
    // The first task is (100 + 50 + 0) / 3 = 50; the second is 200 / 3, cut to 66 and not rounded
    // to 67.
    EXPECT_EQ(f.tasks, (std::vector<int>{50, 66}));
    ASSERT_EQ(f.runs.size(), 3u);
    EXPECT_EQ(f.runs[2].name, "m103") << "a run without a name is shown by its result name";
    EXPECT_DOUBLE_EQ(f.mean, 6.0);
    EXPECT_EQ(f.levels, (std::array<int, 4>{1, 1, 1, 0}));
}

TEST(ChartFigures, LevelsOnTheTwelvePointSystemAndNoRunAtAll)
{
    std::vector<BoardRun> runs;
    // Both ends of each level are here (0-3, 4-6, 7-9, 10-12), so moving any border by one changes
    // the counts.
    for (int g : {0, 3, 4, 6, 7, 9, 10, 12}) runs.push_back(runOf("p", {}, g));
    EXPECT_EQ(chartFiguresOf(runs).levels, (std::array<int, 4>{2, 2, 2, 2}));
    const auto none = chartFiguresOf({});
    EXPECT_TRUE(none.tasks.empty());
    // With no runs the mean is a plain 0, not the result of a division by zero.
    EXPECT_DOUBLE_EQ(none.mean, 0.0);
    EXPECT_EQ(none.levels, (std::array<int, 4>{}));
    EXPECT_EQ(figuresJson(none), "{\"caption\":\"Моніторинг\",\"tasks\":[],\"runs\":[],\"mean\":0.0,"
                                 "\"levels\":{\"Низький\":0,\"Середній\":0,\"Достатній\":0,\"Високий\":0}}");
}

TEST(BoardText, APupilNamedWithMarkupIsTextInEveryChart)
{
    // Holds all five characters that markup gives a meaning to: angle brackets, both quotes and
    // the ampersand.
    const std::string evil = "<script>alert(1)</script>\"'&";
    const auto f = chartFiguresOf({runOf(evil, {100}, 12)});
    for (const std::string& svg : {resultChartSvg(f), achievementChartSvg(f), successChartSvg(f)}) {
        EXPECT_EQ(svg.find("<script"), std::string::npos);
        EXPECT_EQ(svg.find("\"'&"), std::string::npos);
    }
    EXPECT_NE(achievementChartSvg(f).find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"), std::string::npos);
    // JSON needs only the double quote escaped here; the angle brackets stay as they are, so a
    // page must still insert the name as text.
    EXPECT_NE(runsJson({runOf(evil, {}, 1)}).find(R"("pupil":"<script>alert(1)</script>\"'&")"), std::string::npos);
}

TEST(BoardText, TheChartsCarryTheirFigures)
{
    // The task averages are (100 + 60) / 2 = 80 and (40 + 20) / 2 = 30. Grades 11 and 4 average
    // 7.5, shown with a decimal comma, and fall into the highest and the second level.
    const auto f = chartFiguresOf({runOf("Оля", {100, 40}, 11), runOf("Петро", {60, 20}, 4)});
    const std::string result = resultChartSvg(f), achievement = achievementChartSvg(f), success = successChartSvg(f);
    EXPECT_NE(result.find("Середній результат тесту (%)"), std::string::npos);
    EXPECT_NE(result.find("data-label=\"1\" data-value=\"80\""), std::string::npos);
    EXPECT_NE(result.find("data-label=\"2\" data-value=\"30\""), std::string::npos);
    EXPECT_NE(achievement.find("data-label=\"Петро\" data-value=\"4\""), std::string::npos);
    EXPECT_NE(achievement.find("Середня успішність: 7,5 бал"), std::string::npos);
    EXPECT_NE(success.find("data-label=\"Середній\" data-value=\"1\""), std::string::npos);
    EXPECT_NE(success.find("data-label=\"Високий\" data-value=\"1\""), std::string::npos);
    EXPECT_EQ(success.find("Низький"), std::string::npos) << "a level without runs has no slice";
}

TEST(BoardText, TheCsvOfRunsIsSafeInASpreadsheet)
{
    BoardRun r = runOf("=HYPERLINK(\"http://x\")", {100, 0}, 6);
    r.answers = {"A", "@SUM(A1)"};
    const std::string csv = runsCsv({r});
    // The file must begin with the UTF-8 byte order mark, by which spreadsheets recognise the
    // coding; searching backwards from position 0 tests for a prefix.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" "received,school,pupil,", 0), 0u);
    EXPECT_NE(csv.find("task 2 %,task 1 answer,task 2 answer\r\n"), std::string::npos);
    // The apostrophe before the equals sign makes the cell text instead of a formula. The quotes
    // inside are doubled and the whole cell is quoted, as CSV requires.
    EXPECT_NE(csv.find(",\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos) << csv;
    // Answers get the same treatment as names, while a plain "A" stays bare.
    EXPECT_NE(csv.find(",100,0,A,\"'@SUM(A1)\"\r\n"), std::string::npos) << csv;
}

} // namespace
