/*
 * Turns ready figures into Qt Charts objects. The builders start from one shared base of title,
 * gradient and hidden legend; both bar charts then go through a common routine that adds the bars
 * and two axes and records the bar count on the chart itself. Paging reads that count back and
 * narrows the category axis, so the count has to be stored before a page is shown. Pies carry no
 * such count and are turned by their angles instead. Rendering to a picture borrows a finished
 * chart for a temporary scene and hands it back.
 */
#include "presentation/monitoring_charts.h"

#include <cmath>
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

QColor levelColour(Level level)
{
    switch (level) {
    case Level::Low: return {255, 0, 0};
    case Level::Middle: return {0, 50, 255};
    case Level::Sufficient: return {255, 255, 0};
    case Level::High: return {0, 255, 0};
    }
    // Reached only by a value outside the four levels, since each case above returns.
    return Qt::black;
}

QColor resultBarColour() { return {0, 255, 0}; }
QColor achievementBarColour() { return {0, 50, 255}; }

namespace {

// The count travels with the chart as a dynamic property, so paging needs only the chart pointer.
// A chart on which it was never set reads as 0 bars.
const char* const kBarsProperty = "sotBars";

// The charts' sizes at the design's scale, grown with the window's.
int points(int design, double scale) { return static_cast<int>(std::lround(design * scale)); }

// What every chart shares: the title, the background, no legend.
QChart* newChart(const Text& title, const FontCatalogue& fonts, double scale)
{
    auto* chart = new QChart;
    chart->setTitle(qtText(title));
    chart->setTitleFont(fonts.font("Arial", points(13, scale), true));
    chart->setTitleBrush(Qt::black);
    QLinearGradient gradient(0, 0, 0, 1);
    // Makes the 0 to 1 coordinates fractions of the filled area, so the colours span the full
    // height at any size; otherwise the gradient would be one unit tall.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(255, 255, 128));
    gradient.setColorAt(1, QColor(255, 128, 0));
    chart->setBackgroundBrush(gradient);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // The gradient reaches the chart's edges, with no frame around it.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

QFont axisFont(const FontCatalogue& fonts, double scale) { return fonts.font("Arial", points(8, scale)); }

// A bar chart of one bar set: the categories along the bottom, the values
// marked on the bars, the values' axis from 0 to top.
QChart* barChart(QChart* chart, const QStringList& categories, const std::vector<int>& values, QColor colour,
                 int top, const FontCatalogue& fonts, double scale)
{
    auto* set = new QBarSet(QString());
    set->setColor(colour);
    set->setBorderColor(colour.darker(150));
    set->setLabelColor(Qt::black);
    set->setLabelFont(axisFont(fonts, scale));
    for (int v : values) *set << v;
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setBarWidth(0.7);
    chart->addSeries(series);

    auto* x = new QBarCategoryAxis;
    x->setCategories(categories);
    x->setLabelsFont(axisFont(fonts, scale));
    x->setLabelsColor(Qt::black);
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    // Attaching works only once both the series and the axis belong to the chart, hence the order
    // here and for the value axis below.
    series->attachAxis(x);

    auto* y = new QValueAxis;
    // A top of 0 would leave the axis without any extent.
    y->setRange(0, std::max(top, 1));
    y->setLabelFormat(QStringLiteral("%d"));
    // Up to 12 there is a tick for each whole value: top 12 gives 13 ticks, 0 to 12. Above that 11
    // ticks make ten steps, so top 100 is marked every 10.
    y->setTickCount(top <= 12 ? std::max(top, 1) + 1 : 11);
    y->setLabelsFont(axisFont(fonts, scale));
    y->setLabelsColor(Qt::black);
    y->setGridLineColor(QColor(160, 96, 0, 96));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->setProperty(kBarsProperty, static_cast<int>(values.size()));
    return chart;
}

QBarCategoryAxis* categoryAxis(const QChart* chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
}

} // namespace

QChart* buildResultChart(const ChartFigures& f, const FontCatalogue& fonts, double scale)
{
    QStringList numbers;
    for (std::size_t t = 1; t <= f.taskSuccess.size(); ++t) numbers << QString::number(t);
    QChart* chart = barChart(newChart(resultChartTitle(f.scope), fonts, scale), numbers, f.taskSuccess,
                             resultBarColour(), 100, fonts, scale);
    showBarPage(chart, 0, kResultBarsPerPage);
    return chart;
}

QChart* buildAchievementChart(const ChartFigures& f, const FontCatalogue& fonts, QChar decimalPoint, double scale)
{
    QStringList labels;
    std::vector<int> grades;
    for (const ChartRun& run : f.runs) {
        // A category axis merges equal names; two pupils of the same name
        // keep a bar each through an invisible difference.
        QString label = qtText(run.label());
        while (labels.contains(label)) label += QChar(0x200B);
        // A third run of the same name goes through the loop twice, because the label with one
        // added character is already taken.
        labels << label;
        grades.push_back(run.grade);
    }
    QChart* chart = barChart(newChart(achievementChartTitle(), fonts, scale), labels, grades, achievementBarColour(),
                             f.gradingSystem, fonts, scale);
    if (QBarCategoryAxis* x = categoryAxis(chart)) {
        // toLatin1 gives 0 for a separator outside Latin-1, and the comma is used then.
        x->setTitleText(qtText(meanGradeText(f, decimalPoint.toLatin1() ? decimalPoint.toLatin1() : ',')));
        x->setTitleFont(fonts.font("Arial", points(9, scale), true));
        x->setTitleBrush(Qt::black);
    }
    return chart;
}

QChart* buildSuccessChart(const ChartFigures& f, const FontCatalogue& fonts, double scale)
{
    QChart* chart = newChart(successChartTitle(), fonts, scale);
    auto* pie = new QPieSeries;
    pie->setPieSize(0.6);
    chart->addSeries(pie);
    int total = 0;
    for (int n : f.levels) total += n;
    QPieSlice* biggest = nullptr;
    // Styled once in the chart, which would otherwise lay its own theme over them.
    for (Level level : {Level::Low, Level::Middle, Level::Sufficient, Level::High}) {
        const int n = f.levels[static_cast<std::size_t>(level)];
        // Besides hiding empty levels, this keeps the division below from meeting a total of 0
        // when there are no runs.
        if (n == 0) continue;
        // Rounds to the nearest whole percent, halves upward: 1 of 8 gives 208 / 16 = 13. Slices
        // are rounded separately, so three equal ones show 33 each and add up to 99.
        const int percent = (200 * n + total) / (2 * total);
        auto* slice = pie->append(QStringLiteral("%1 %2%").arg(qtText(levelName(level))).arg(percent), n);
        slice->setColor(levelColour(level));
        slice->setPen(QPen(QColor(64, 64, 64), 1));
        slice->setLabelVisible(true);
        slice->setLabelColor(Qt::black);
        slice->setLabelFont(fonts.font("Arial", points(9, scale), true));
        slice->setLabelArmLengthFactor(0.12);
        slice->setExplodeDistanceFactor(0.12);
        // The strict comparison lets the earlier level win a tie. With no runs this stays null and
        // nothing is pulled out.
        if (!biggest || n > biggest->value()) biggest = slice;
    }
    if (biggest) biggest->setExploded(true);
    return chart;
}

QChart* newMonitoringChart(const Text& title, const FontCatalogue& fonts, double scale)
{
    return newChart(title, fonts, scale);
}

// The count must not exceed the number of categories on the chart's axis, as showBarPage uses it
// to index them.
void setBarCount(QChart* chart, int bars) { chart->setProperty(kBarsProperty, bars); }

int barCount(const QChart* chart) { return chart->property(kBarsProperty).toInt(); }

int showBarPage(QChart* chart, int first, int perPage)
{
    QBarCategoryAxis* x = categoryAxis(chart);
    const int bars = barCount(chart);
    if (!x || bars == 0) return 0;
    perPage = std::max(perPage, 1);
    // The last page stays full: with 23 bars, 10 per page, a request for 20 becomes 13 and shows
    // indexes 13 to 22. The inner max keeps the upper bound from going negative when all bars fit
    // on one page.
    first = std::clamp(first, 0, std::max(bars - perPage, 0));
    const int last = std::min(first + perPage, bars) - 1;
    const QStringList categories = x->categories();
    // The range is given by category names, not indexes, so paging relies on the names being
    // unique.
    x->setRange(categories.at(first), categories.at(last));
    return first;
}

void turnPie(QChart* chart, qreal angle)
{
    for (QAbstractSeries* s : chart->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            pie->setPieStartAngle(angle);
            // Keeping the end 360 degrees past the start leaves the pie a full circle at every
            // angle.
            pie->setPieEndAngle(angle + 360);
        }
}

QImage chartPicture(QChart* chart, QSize size)
{
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(picture.rect()), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // addItem gave the scene ownership; without taking the chart out again, the scene would delete
    // it on return while the caller still holds the pointer.
    scene.removeItem(chart);
    return picture;
}
