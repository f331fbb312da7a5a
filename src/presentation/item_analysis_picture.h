// The view "Аналіз завдань" drawn from the item analysis: a bar chart of
// every task's facility and discrimination in the look of the monitoring
// charts, and under it the test's figures and a table of the tasks with
// their flags and variant counts. The monitoring window shows it and the
// kit draws it, both from these, so both show the same. Sizes are pixels
// at 96 per inch; a printer's painter is scaled to them.
#pragma once
#include "results/item_analysis.h"

#include <QChart>
#include <QColor>
#include <QPainter>
#include <QRect>

class FontCatalogue;

QColor facilityBarColour();       // lime, as the result chart
QColor discriminationBarColour(); // (0, 50, 255), as the achievement chart

// A new bar chart of every task; the caller owns it. Paged like the result
// chart (showBarPage); its text grows with the window's scale.
QChart* buildAnalysisChart(const ItemAnalysis& analysis, const FontCatalogue& fonts, double scale = 1);

// The table of `count` tasks from `first` (0-based) with the test's figures
// above and the legend below: its height for a width, and its drawing.
int analysisTableHeight(const ItemAnalysis& analysis, int count, int width, const FontCatalogue& fonts);
void paintAnalysisTable(QPainter& painter, const QRect& area, const ItemAnalysis& analysis, int first, int count,
                        const FontCatalogue& fonts);

// The chart over the table on one sheet: chartHeight pixels of chart, the
// table under it. The chart may stand in a view's scene or in none.
void paintAnalysisSheet(QPainter& painter, const QRect& area, int chartHeight, QChart* chart,
                        const ItemAnalysis& analysis, int first, int count, const FontCatalogue& fonts);

constexpr int kAnalysisSheetWidth = 960;
constexpr int kAnalysisChartHeight = 300;
