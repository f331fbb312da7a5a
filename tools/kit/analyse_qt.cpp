/*
 * Draws a test's item analysis into a PNG or a PDF, and hands --json to the plain verb before Qt
 * is started. The words are parsed and the figures read first, so a failure there ends the verb
 * with 2 or 1 while nothing is drawn yet. The ending of the output name then picks the writer: the
 * PNG holds all tasks on one sheet, the PDF moves one chart on page by page. Both writers make the
 * sheet as high as the chart and its table together.
 */
#include "kit/analyse_qt.h"
#include "kit/drawing_application.h"
#include "kit/analyse.h"
#include "platform/font_catalogue.h"
#include "presentation/item_analysis_picture.h"
#include "presentation/monitoring_charts.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <memory>

namespace kit {
namespace {

constexpr int kBarPairWidth = 36;

// Every task on one sheet: a picture is not paged like the window.
bool writePng(const ItemAnalysis& a, const FontCatalogue& fonts, const QString& path)
{
    const int tasks = static_cast<int>(a.tasks.size());
    // 30 tasks need 30 * 36 + 120 = 1200 pixels; with few tasks the sheet keeps its usual width.
    const int width = std::max(kAnalysisSheetWidth, tasks * kBarPairWidth + 120);
    const int height = kAnalysisChartHeight + analysisTableHeight(a, tasks, width, fonts);
    std::unique_ptr<QChart> chart(buildAnalysisChart(a, fonts));
    // A test without tasks still asks for a page of one bar, not of none.
    showBarPage(chart.get(), 0, std::max(tasks, 1));
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintAnalysisSheet(painter, sheet.rect(), kAnalysisChartHeight, chart.get(), a, 0, tasks, fonts);
    painter.end();
    return sheet.save(path, "PNG");
}

// A page for every page of the window's chart, the table of its tasks under it.
bool writePdf(const ItemAnalysis& a, const FontCatalogue& fonts, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    std::unique_ptr<QChart> chart(buildAnalysisChart(a, fonts));
    const int tasks = static_cast<int>(a.tasks.size());
    // The test for first == 0 gives a test without tasks its one page.
    for (int first = 0; first == 0 || first < tasks; first += kResultBarsPerPage) {
        if (first > 0) pdf.newPage();
        showBarPage(chart.get(), first, kResultBarsPerPage);
        // The last page may hold fewer tasks, and its table is measured for those alone.
        const int shown = std::clamp(tasks - first, 0, kResultBarsPerPage);
        const int height = kAnalysisChartHeight + analysisTableHeight(a, shown, kAnalysisSheetWidth, fonts);
        const QRect page = painter.viewport();
        // The smaller ratio fits both width and height without distorting the sheet.
        const double scale = std::min(1.0 * page.width() / kAnalysisSheetWidth, 1.0 * page.height() / height);
        // Without save and restore the scales of successive pages would multiply.
        painter.save();
        painter.scale(scale, scale);
        paintAnalysisSheet(painter, QRect(0, 0, kAnalysisSheetWidth, height), kAnalysisChartHeight, chart.get(), a, first,
                           kResultBarsPerPage, fonts);
        painter.restore();
    }
    return painter.end();
}

} // namespace

int analyseDrawVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    const auto request = parseAnalyseRequest(args, err);
    if (!request) return 2;
    if (request->json) return analyseVerb(args, out, err);
    const auto analysis = analyseFigures(*request, err);
    if (!analysis) return 1;

    // The application has to exist before fonts and charts are made, and it outlives them.
    const DrawingApplication<QApplication> app;
    const FontCatalogue fonts;
    const QString path = QString::fromStdString(request->out);
    const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!(pdf ? writePdf(*analysis, fonts, path) : writePng(*analysis, fonts, path))) {
        std::fprintf(err, "%s: cannot be written\n", request->out.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %zu tasks, %d runs\n", request->out.c_str(), analysis->tasks.size(), analysis->runs);
    return 0;
}

} // namespace kit
