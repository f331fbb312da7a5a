// The results database's runs and chart figures as the board, the report
// and a spreadsheet read them: JSON, CSV, and escaped text for HTML and SVG.
#pragma once
#include "board_run.h"
#include "chart_figures.h"

#include <string>
#include <string_view>
#include <vector>

// {"runs": [{"id":…, "received":…, "saved":…, "pupil":…, …}, …]}
std::string runsJson(const std::vector<BoardRun>& runs);
// The same fields with the per-task values, one row a run, with a heading.
std::string runsCsv(const std::vector<BoardRun>& runs);
// {"caption":…, "tasks":[…], "runs":[{"result","name","grade"}…], "mean":…, "levels":{…}}
std::string figuresJson(const ChartFigures& figures);
// Text put between tags or into an attribute: names typed by pupils are shown, never run.
std::string htmlEscaped(std::string_view utf8);
// The mean grade as the chart writes it: one decimal, a decimal comma.
std::string meanText(double mean);
