/*
 * Draws the monitoring charts of a test into one PNG or a PDF with a page for each chart. The
 * figures are read before Qt starts; buildCharts then turns them into charts paired with the size
 * each needs to show its bars, and the writer chosen by the ending of the output name renders them
 * through chartPicture. The PNG stacks the pictures at full size, while the PDF fits each to its
 * page. With --json the work goes to the plain verb.
 */
#include "kit/charts_qt.h"
#include "kit/drawing_application.h"
#include "kit/charts.h"
#include "platform/font_catalogue.h"
#include "presentation/monitoring_charts.h"

#include <QApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <memory>
#include <vector>

namespace kit {
namespace {

constexpr QSize kChartSize(640, 480);

// Every bar of a chart on one page: a picture is not paged like the window.
QSize allBarsSize(QChart* chart, int barWidth)
{
    // With bars of 36, 30 of them need 30 * 36 + 120 = 1200 pixels, while 10 need 480 and get the
    // normal 640.
    return {std::max(kChartSize.width(), barCount(chart) * barWidth + 120), kChartSize.height()};
}

struct DrawnChart {
    std::unique_ptr<QChart> chart;
    QSize size;
};

std::vector<DrawnChart> buildCharts(const ChartFigures& f, const FontCatalogue& fonts)
{
    std::vector<DrawnChart> charts;
    std::unique_ptr<QChart> result(buildResultChart(f, fonts));
    // The page is as long as the largest number of tasks, so that no bar is left for a second one.
    showBarPage(result.get(), 0, kMaxTasks);
    // Measured before the chart is moved into the list, since the pointer is empty afterwards.
    const QSize resultSize = allBarsSize(result.get(), 36);
    charts.push_back({std::move(result), resultSize});
    // With one result the window offers the result chart only.
    if (f.scope == ChartScope::OneResult) return charts;

    std::unique_ptr<QChart> achievement(buildAchievementChart(f, fonts, QLocale::system().decimalPoint().at(0)));
    // Run labels stand under the bars, so the longest sets the bar width: a length of 12 gives 7 *
    // 12 = 84 pixels, a length of 5 the least width, 40.
    std::size_t longest = 1;
    for (const ChartRun& run : f.runs) longest = std::max(longest, run.label().size());
    // Without runs there are no bars, and the page still gets a length of one.
    showBarPage(achievement.get(), 0, std::max(barCount(achievement.get()), 1));
    const QSize achievementSize = allBarsSize(achievement.get(), std::max(40, static_cast<int>(7 * longest)));
    charts.push_back({std::move(achievement), achievementSize});
    charts.push_back({std::unique_ptr<QChart>(buildSuccessChart(f, fonts)), kChartSize});
    return charts;
}

bool writePng(std::vector<DrawnChart>& charts, const QString& path)
{
    // The sheet is as wide as the widest chart and as high as all of them together; narrower
    // charts leave white at their right.
    int width = 0, height = 0;
    for (const DrawnChart& c : charts) {
        width = std::max(width, c.size.width());
        height += c.size.height();
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (DrawnChart& c : charts) {
        painter.drawImage(0, y, chartPicture(c.chart.get(), c.size));
        y += c.size.height();
    }
    painter.end();
    return sheet.save(path, "PNG");
}

bool writePdf(std::vector<DrawnChart>& charts, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (i > 0) pdf.newPage();
        const QImage picture = chartPicture(charts[i].chart.get(), charts[i].size);
        const QRect page = painter.viewport();
        // Grows or shrinks the picture until it meets the page's width or height, keeping its
        // proportions.
        const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
    }
    // The end of painting can fail too, and its result becomes the writer's.
    return painter.end();
}

} // namespace

int chartsDrawVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    const auto request = parseChartsRequest(args, err);
    if (!request) return 2;
    if (request->json) return chartsVerb(args, out, err);
    const auto figures = chartsFigures(*request, err);
    if (!figures) return 1;

    // Declared before the fonts and the charts so that it is destroyed after them.
    const DrawingApplication<QApplication> app;
    const FontCatalogue fonts;
    std::vector<DrawnChart> charts = buildCharts(*figures, fonts);
    const QString path = QString::fromStdString(request->out);
    const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!(pdf ? writePdf(charts, path) : writePng(charts, path))) {
        std::fprintf(err, "%s: cannot be written\n", request->out.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %zu charts, %zu runs\n", request->out.c_str(), charts.size(), figures->runs.size());
    return 0;
}

} // namespace kit
