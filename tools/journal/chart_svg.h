// The three monitoring charts as SVG for the board's test page, drawn on the
// server from the same figures as the program's monitoring window: the
// average success per task in lime bars, each pupil's grade in blue bars with
// the mean grade below, and the levels as a pie with the biggest slice out.
#pragma once
#include "chart_figures.h"

#include <string>

std::string resultChartSvg(const ChartFigures& figures);
std::string achievementChartSvg(const ChartFigures& figures);
std::string successChartSvg(const ChartFigures& figures);
