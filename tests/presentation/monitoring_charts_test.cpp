// The three monitoring charts as the window and the kit draw them.
#include "presentation/monitoring_charts.h"
#include "platform/font_catalogue.h"

#include "core/cp1251.h"

#include <QBarCategoryAxis>
#include <QPieSeries>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets the three fields given here; the others, such as meanTenths, keep their initial values
// until a test sets them.
ChartFigures figuresOf(std::vector<int> tasks, std::vector<ChartRun> runs, std::array<int, 4> levels)
{
    ChartFigures f;
    f.taskSuccess = std::move(tasks);
    f.runs = std::move(runs);
    f.levels = levels;
    return f;
}

// The cast is unchecked, so this suits the bar charts, whose first horizontal axis holds
// categories. A pie chart has no such axis.
QBarCategoryAxis* categories(QChart* chart) { return static_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first()); }

// Each channel may differ by up to the tolerance, inclusive; alpha is not compared.
bool near(QColor a, QColor b, int by = 12)
{
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
}

TEST(MonitoringCharts, TheResultChartShowsTwelveBarsAPageOnTheGradient)
{
    const FontCatalogue fonts;
    // One full bar among thirty of 40 lets the pixel scan below tell the first bar from its
    // neighbours.
    std::vector<int> tasks(30, 40);
    tasks[0] = 100;
    std::unique_ptr<QChart> chart(buildResultChart(figuresOf(tasks, {}, {}), fonts));
    EXPECT_EQ(barCount(chart.get()), 30);
    EXPECT_EQ(categories(chart.get())->min(), QStringLiteral("1"));
    EXPECT_EQ(categories(chart.get())->max(), QStringLiteral("12"));
    // The start asked for is held back to 30 - 12 = 18. Starts count from 0 and labels from 1, so
    // this page runs from 19 to 30.
    EXPECT_EQ(showBarPage(chart.get(), 25, 12), 18); // the last page ends at the last bar
    EXPECT_EQ(categories(chart.get())->max(), QStringLiteral("30"));
    // Back to the first page, or the full bar would be missing from the picture.
    showBarPage(chart.get(), 0, 12);

    const QImage picture = chartPicture(chart.get(), QSize(512, 384));
    // Light yellow at the top, orange at the bottom.
    EXPECT_TRUE(near(picture.pixelColor(3, 1), QColor(255, 255, 128)));
    EXPECT_TRUE(near(picture.pixelColor(3, 382), QColor(255, 128, 0)));
    // The first bar reaches the top of the plot: lime across the plot's width somewhere.
    const QRectF plot = chart->plotArea();
    int lime = 0;
    // The row scanned lies 30 pixels below the plot's top, higher than a bar of 40 reaches. The
    // tolerance of 4 keeps the gradient's yellow and orange out of the count.
    for (int x = int(plot.left()); x < int(plot.right()); ++x)
        if (near(picture.pixelColor(x, int(plot.top()) + 30), QColor(0, 255, 0), 4)) ++lime;
    EXPECT_GT(lime, 10);
}

TEST(MonitoringCharts, PupilsOfTheSameNameKeepABarEachAndTheMeanStandsUnderThem)
{
    const FontCatalogue fonts;
    ChartFigures f = figuresOf({}, {{"a101", cpText("Бойко Оля"), 9, Level::Sufficient},
                                    {"a102", cpText("Бойко Оля"), 4, Level::Middle},
                                    {"a103", "a103", 2, Level::Low}},
                               {1, 1, 1, 0});
    // The mean is given in tenths: (9 + 4 + 2) / 3 = 5.0 is stored as 50 and shown with the
    // separator passed in, as 5,0.
    f.meanTenths = 50;
    std::unique_ptr<QChart> chart(buildAchievementChart(f, fonts, QLatin1Char(',')));
    EXPECT_EQ(barCount(chart.get()), 3);
    // QBarCategoryAxis drops a repeated category, so three entries show that the two equal names
    // were made distinct.
    EXPECT_EQ(categories(chart.get())->categories().size(), 3);
    EXPECT_EQ(categories(chart.get())->titleText(), QString::fromUtf8("Середня успішність: 5,0 бал"));
    EXPECT_EQ(chart->title(), QString::fromUtf8("Досягнення користувачів (в балах)"));
}

TEST(MonitoringCharts, ThePieHasASliceForEachLevelWithRunsAndPullsTheBiggestOut)
{
    const FontCatalogue fonts;
    // One and three runs of four make 25% and 75%. Levels without runs get no slice, so slice 0
    // belongs to level 1, not level 0.
    std::unique_ptr<QChart> chart(buildSuccessChart(figuresOf({}, {}, {0, 1, 3, 0}), fonts));
    const auto* pie = static_cast<QPieSeries*>(chart->series().first());
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), QString::fromUtf8("Середній 25%"));
    EXPECT_EQ(pie->slices()[0]->color(), QColor(0, 50, 255));
    EXPECT_FALSE(pie->slices()[0]->isExploded());
    EXPECT_EQ(pie->slices()[1]->label(), QString::fromUtf8("Достатній 75%"));
    EXPECT_TRUE(pie->slices()[1]->isExploded());
    turnPie(chart.get(), 30);
    EXPECT_EQ(pie->pieStartAngle(), 30);
    // The end angle moves along with the start, 30 + 360 = 390, which keeps the pie a full circle.
    EXPECT_EQ(pie->pieEndAngle(), 390);

    // No run: an empty pie, and it still draws.
    std::unique_ptr<QChart> empty(buildSuccessChart(figuresOf({}, {}, {}), fonts));
    EXPECT_EQ(static_cast<QPieSeries*>(empty->series().first())->count(), 0);
    EXPECT_FALSE(chartPicture(empty.get(), QSize(200, 150)).isNull());
}

} // namespace
