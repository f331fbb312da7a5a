// The item analysis on a test's page of the class board, from the runs the
// journal keeps: the same computation and the same texts as the program's
// monitoring window, over the per-task percentages and answer records of
// the messages.
//
// A message names no task's format, weight or key. So the board takes each
// run's percentages as they came, counts the test as unweighted without
// showing a planned weight, and treats a task as a choice task when every
// answer to it is a run of distinct capital letters in alphabetical order
// (as choice tasks record them) and the runs that got it right agree on a
// key that is the first letters (as the correct variants are lettered). Its
// variants are the letters up to the last one anybody chose; a variant that
// nobody chose after it cannot be known here.
#pragma once
#include "board_run.h"
#include "results/item_analysis.h"

#include <string>
#include <vector>

// One row per run, the last kept of a result name that came again for the
// same pupil and saving time (a resend); of the runs with as many tasks as
// the latest one (an older version of a test with another number of tasks
// is left out).
AnalysisInput boardAnalysisInput(const std::vector<BoardRun>& runs);

// The bar chart of facility and discrimination per task (SVG), and the
// section with the test's figures and the table of the tasks (HTML).
std::string analysisChartSvg(const ItemAnalysis& analysis);
std::string analysisSectionHtml(const ItemAnalysis& analysis);

// What the board's style sheet adds for them.
extern const char* const kAnalysisStyle;
