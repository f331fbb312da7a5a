// The three monitoring charts drawn from their figures: the result chart
// (success per task), the achievement chart (each run's grade) and the
// success pie (runs per level). The monitoring window shows them and the
// kit draws them offscreen, both from these builders, so both show the
// same numbers the same way. Qt Charts needs a QApplication.
#pragma once
#include "results/chart_figures.h"

#include <QChart>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

class FontCatalogue;

// Analysis: the view "Аналіз завдань", drawn apart from the three charts.
enum class ChartKind { Result, Achievement, Success, Analysis };

// The colour of each level's slice and the achievement bars.
QColor levelColour(Level level);
QColor resultBarColour();      // lime
QColor achievementBarColour(); // (0, 50, 255)

// New charts; the caller owns them (a chart view takes them over). scale:
// the main window's, which the charts' text grows by on a large screen.
QChart* buildResultChart(const ChartFigures& figures, const FontCatalogue& fonts, double scale = 1);
// decimalPoint: the separator of the mean grade under the chart.
QChart* buildAchievementChart(const ChartFigures& figures, const FontCatalogue& fonts, QChar decimalPoint,
                              double scale = 1);
QChart* buildSuccessChart(const ChartFigures& figures, const FontCatalogue& fonts, double scale = 1);

// A chart with the monitoring charts' title, background and no legend.
QChart* newMonitoringChart(const Text& title, const FontCatalogue& fonts, double scale = 1);
// Tells showBarPage how many categories a bar chart of one's own has.
void setBarCount(QChart* chart, int bars);

// A bar chart's page: perPage bars from the first, kept inside the bars;
// returns the first bar shown. Charts without bars are left alone.
int showBarPage(QChart* chart, int first, int perPage);
int barCount(const QChart* chart);
// The pie turned to start at angle degrees.
void turnPie(QChart* chart, qreal angle);

// Draws a chart that is in no scene into a picture of that size.
QImage chartPicture(QChart* chart, QSize size);
