/*
 * Draws the item analysis of a test as a bar chart and a table, either apart or together on one
 * sheet. buildAnalysisChart turns the task figures into two bars per task, and paintAnalysisTable
 * paints the summary, the heading, the requested rows and the legend from top to bottom, each part
 * starting where the previous one ended. analysisTableHeight adds up the same parts beforehand
 * from the shared size constants, so a change to the painted layout has to be made there too.
 * paintAnalysisSheet puts the chart above the table and passes on the range of rows. Nothing is
 * kept between calls: the texts and rows are asked for again from the analysis each time.
 */
#include "presentation/item_analysis_picture.h"
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"
#include "presentation/monitoring_charts.h"
#include "results/item_analysis_text.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

QColor facilityBarColour() { return {0, 255, 0}; }
QColor discriminationBarColour() { return {0, 50, 255}; }

namespace {

constexpr int kMargin = 8;
constexpr int kRowHeight = 18;
constexpr int kTaskColumn = 40;
constexpr int kFigureColumn = 82;
constexpr int kHeadingHeight = 2 * kRowHeight;
constexpr int kFlagColumn = 150;
constexpr int kVariantGap = 10;

const QColor kInk(0, 0, 0);
const QColor kRule(160, 96, 0);
const QColor kHeading(0, 0, 128);
const QColor kKeyRow(255, 205, 205);   // check the key
const QColor kNoteRow(255, 240, 190);  // easy, hard, weak
const QColor kCorrect(0, 110, 0);
const QColor kStrong(190, 0, 0);
const QColor kUnused(130, 130, 130);

QFont textFont(const FontCatalogue& fonts, bool bold = false) { return fonts.font("Arial", 8, bold); }

// The set is handed over without a parent; it gets an owner when the caller appends it to a
// series.
QBarSet* barSet(const Text& name, QColor colour, const QFont& font)
{
    auto* set = new QBarSet(qtText(name));
    set->setColor(colour);
    set->setBorderColor(colour.darker(150));
    set->setLabelColor(kInk);
    set->setLabelFont(font);
    return set;
}

// A figure that could not be worked out becomes a bar of height 0, not a skipped one, so the bars
// stay in step with the task numbers on the axis.
double barValue(const Figure& f) { return f ? std::round(*f) : 0; }

// The values' axis reaches down to the lowest discrimination, in steps of 20.
int axisBottom(const ItemAnalysis& a)
{
    // Starting from 0 means that positive figures never raise the bottom of the axis above zero.
    double lowest = 0;
    for (const TaskFigures& t : a.tasks)
        if (t.discrimination) lowest = std::min(lowest, *t.discrimination);
    // Rounds away from zero to a multiple of 20: -35 gives 35 / 20 = 1.75, up to 2, so -40. The
    // tiny subtraction keeps a value that is a multiple of 20 but for floating-point noise, such
    // as -20.00000000001, from costing a further step.
    return -20 * static_cast<int>(std::ceil(-lowest / 20 - 1e-9));
}

int summaryLines(const ItemAnalysis& a, int width, const FontCatalogue& fonts)
{
    const QFontMetrics m(textFont(fonts));
    int lines = 1, x = 0;
    for (const AnalysisSummaryItem& item : analysisSummary(a)) {
        const int w = m.horizontalAdvance(qtText(item.caption + ": " + item.value)) + 3 * kVariantGap;
        // An item that is first on its line stays there even when it is wider than the line, so no
        // empty line is counted.
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines;
}

// Flows the items from left to right with a plain caption and a bold value, and returns the height
// used, the last line included; the caller places the heading by it.
int paintSummary(QPainter& p, const QRect& area, const ItemAnalysis& a, const FontCatalogue& fonts)
{
    const QFont plain = textFont(fonts), bold = textFont(fonts, true);
    const QFontMetrics pm(plain), bm(bold);
    int x = area.left(), y = area.top();
    for (const AnalysisSummaryItem& item : analysisSummary(a)) {
        const QString caption = qtText(item.caption + ": "), value = qtText(item.value);
        // Both fonts are measured, since the value starts where the plain caption ends. The added
        // 30 is the gap to the next item.
        const int w = pm.horizontalAdvance(caption) + bm.horizontalAdvance(value) + 3 * kVariantGap;
        if (x > area.left() && x + w > area.right()) {
            x = area.left();
            y += kRowHeight;
        }
        p.setPen(kInk);
        p.setFont(plain);
        p.drawText(QRect(x, y, w, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.setFont(bold);
        p.drawText(QRect(x + pm.horizontalAdvance(caption), y, w, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, value);
        x += w;
    }
    return y + kRowHeight - area.top();
}

// A key flag outweighs the others: a row that has it along with any other flag still gets the key
// colour.
QColor rowColour(const std::vector<TaskFlag>& flags)
{
    if (std::find(flags.begin(), flags.end(), TaskFlag::Key) != flags.end()) return kKeyRow;
    return flags.empty() ? QColor(255, 255, 255) : kNoteRow;
}

bool has(const std::vector<VariantFlag>& flags, VariantFlag f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); }

// Lays the variants out one after another at their own widths, not in fixed columns. At the first
// one that does not fit, an ellipsis is drawn and the rest are left out.
void paintVariants(QPainter& p, const QRect& cell, const std::vector<AnalysisVariantCell>& variants,
                   const FontCatalogue& fonts)
{
    int x = cell.left();
    for (const AnalysisVariantCell& v : variants) {
        QFont letterFont = textFont(fonts, true);
        // The correctness may be unknown; such a variant is drawn like a wrong one, without the
        // underline.
        letterFont.setUnderline(v.correct.value_or(false));
        const QString letter = QString(QChar(v.letter)), counts = qtText(v.counts);
        const int lw = QFontMetrics(letterFont).horizontalAdvance(letter + ' ');
        const int cw = QFontMetrics(textFont(fonts)).horizontalAdvance(counts);
        if (x + lw + cw > cell.right()) {
            p.setPen(kInk);
            p.drawText(QRect(x, cell.top(), cell.right() - x, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, "…");
            return;
        }
        QColor ink = v.correct.value_or(false) ? kCorrect : kInk;
        // The order of these tests sets the priority: attracting the strong overrides unused,
        // which overrides correct. A correct variant that nobody chose is therefore grey, and only
        // its underline still tells that it is correct.
        if (has(v.flags, VariantFlag::Unused)) ink = kUnused;
        if (has(v.flags, VariantFlag::AttractsStrong)) ink = kStrong;
        p.setPen(ink);
        p.setFont(letterFont);
        p.drawText(QRect(x, cell.top(), lw, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, letter);
        p.setFont(textFont(fonts, has(v.flags, VariantFlag::AttractsStrong)));
        p.drawText(QRect(x + lw, cell.top(), cw + 1, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, counts);
        x += lw + cw + kVariantGap;
    }
}

// Has to equal the number of entries in the legend array of paintAnalysisTable, because
// analysisTableHeight reserves the room by it.
int legendLines() { return 2; }

} // namespace

// The sets pass to the series, and the series and axes to the chart, so deleting the chart frees
// them all. The scale multiplies the font size: 8 points at 1.5 become 12.
QChart* buildAnalysisChart(const ItemAnalysis& a, const FontCatalogue& fonts, double scale)
{
    QChart* chart = newMonitoringChart(analysisTitle(), fonts, scale);
    const QFont text = fonts.font("Arial", static_cast<int>(std::lround(8 * scale)));
    QBarSet* facility = barSet(facilityCaption(), facilityBarColour(), text);
    QBarSet* discrimination = barSet(discriminationCaption(), discriminationBarColour(), text);
    QStringList numbers;
    // Each pass adds one value to both sets and one category; the bars are matched to the task
    // numbers by position alone.
    for (const TaskFigures& t : a.tasks) {
        *facility << barValue(t.facility);
        *discrimination << barValue(t.discrimination);
        numbers << QString::number(t.task);
    }
    auto* series = new QBarSeries;
    series->append(facility);
    series->append(discrimination);
    series->setBarWidth(0.8);
    chart->addSeries(series);

    auto* x = new QBarCategoryAxis;
    x->setCategories(numbers);
    x->setLabelsFont(text);
    x->setLabelsColor(kInk);
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    // An axis can be attached only after both the series and the axis have been added to the
    // chart.
    series->attachAxis(x);

    auto* y = new QValueAxis;
    const int bottom = axisBottom(a);
    y->setRange(bottom, 100);
    // One tick every 20 with both ends counted: a bottom of -40 gives 140 / 20 + 1 = 8 ticks, from
    // -40 to 100. As the bottom is a multiple of 20, zero always gets a grid line.
    y->setTickCount((100 - bottom) / 20 + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setLabelsFont(text);
    y->setLabelsColor(kInk);
    y->setGridLineColor(QColor(160, 96, 0, 96));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);

    // Two kinds of bar need their names.
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(text);
    chart->legend()->setLabelColor(kInk);
    setBarCount(chart, static_cast<int>(a.tasks.size()));
    showBarPage(chart, 0, kResultBarsPerPage);
    return chart;
}

int analysisTableHeight(const ItemAnalysis& a, int count, int width, const FontCatalogue& fonts)
{
    // The count is not cut to the tasks there are, so a short last page reserves the height of a
    // full one. Without runs, one line is kept for the message.
    const int rows = a.runs > 0 ? std::max(count, 0) : 1;
    // The final 8 is the two gaps of 4 that the painting leaves after the summary and before the
    // legend. With one summary line and 10 rows: 16 + 36 + 18 * (1 + 10 + 2) + 8 = 294.
    return 2 * kMargin + kHeadingHeight + kRowHeight * (summaryLines(a, width - 2 * kMargin, fonts) + rows + legendLines()) + 8;
}

void paintAnalysisTable(QPainter& p, const QRect& area, const ItemAnalysis& a, int first, int count,
                        const FontCatalogue& fonts)
{
    // The pen and font change many times below; the caller gets the painter back in its earlier
    // state.
    p.save();
    p.fillRect(area, QColor(255, 248, 224));
    const QRect inner = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int y = inner.top() + paintSummary(p, inner, a, fonts) + 4;

    // The heading, two lines high: "Вага" over "задана".
    const std::vector<Text> columns = analysisColumns();
    // The left edge of the variants is fixed here for the heading and the rows alike. With three
    // figure columns it lies 40 + 3 * 82 + 150 = 436 from the inner edge.
    const int variantsLeft = inner.left() + kTaskColumn + kFigureColumn * static_cast<int>(columns.size()) + kFlagColumn;
    p.fillRect(QRect(inner.left(), y, inner.width(), kHeadingHeight), kHeading);
    p.setPen(Qt::white);
    p.setFont(textFont(fonts, true));
    const int wrapped = Qt::AlignVCenter | Qt::TextWordWrap;
    int x = inner.left();
    p.drawText(QRect(x + 4, y, kTaskColumn - 4, kHeadingHeight), wrapped | Qt::AlignLeft, qtText(cpText("№")));
    x += kTaskColumn;
    for (const Text& c : columns) {
        p.drawText(QRect(x, y, kFigureColumn - 6, kHeadingHeight), wrapped | Qt::AlignRight, qtText(c));
        x += kFigureColumn;
    }
    p.drawText(QRect(x + 6, y, kFlagColumn - 6, kHeadingHeight), wrapped | Qt::AlignLeft, qtText(cpText("Позначки")));
    p.drawText(QRect(variantsLeft, y, inner.right() - variantsLeft, kHeadingHeight), wrapped | Qt::AlignLeft,
               qtText(cpText("Варіанти")));
    y += kHeadingHeight;

    if (a.runs == 0) {
        p.setPen(kInk);
        p.setFont(textFont(fonts));
        p.drawText(QRect(inner.left() + 4, y, inner.width(), kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   qtText(analysisNoRunsText()));
        y += kRowHeight;
    } else {
        const std::vector<AnalysisTableRow> rows = analysisTable(a);
        // The range is cut to the rows that exist: first 10 and count 10 of 14 rows paint indices
        // 10 to 13. A first row beyond the end paints none.
        const int last = std::min<int>(first + count, static_cast<int>(rows.size()));
        for (int r = std::max(first, 0); r < last; ++r) {
            const AnalysisTableRow& row = rows[static_cast<std::size_t>(r)];
            p.fillRect(QRect(inner.left(), y, inner.width(), kRowHeight), rowColour(row.flags));
            p.setPen(kInk);
            p.setFont(textFont(fonts, true));
            x = inner.left();
            p.drawText(QRect(x + 4, y, kTaskColumn - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, qtText(row.task));
            x += kTaskColumn;
            p.setFont(textFont(fonts));
            // The flag text follows wherever the figures end, so each row needs as many figures as
            // there are heading columns to keep it under its caption.
            for (const Text& f : row.figures) {
                p.drawText(QRect(x, y, kFigureColumn - 6, kRowHeight), Qt::AlignVCenter | Qt::AlignRight, qtText(f));
                x += kFigureColumn;
            }
            p.setPen(row.flags.empty() ? kInk : kStrong);
            p.drawText(QRect(x + 6, y, kFlagColumn - 8, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(p.font()).elidedText(qtText(row.flagText), Qt::ElideRight, kFlagColumn - 8));
            paintVariants(p, QRect(variantsLeft, y, inner.right() - variantsLeft, kRowHeight), row.variants, fonts);
            // Partly transparent, so that the row's own colour shows through the line. It lies on
            // the last pixel line of the row, where the next row's fill does not cover it.
            p.setPen(QColor(kRule.red(), kRule.green(), kRule.blue(), 80));
            p.drawLine(inner.left(), y + kRowHeight - 1, inner.right(), y + kRowHeight - 1);
            y += kRowHeight;
        }
    }

    // What the marks mean.
    p.setPen(kInk);
    p.setFont(textFont(fonts));
    const QString legend[] = {
        qtText(analysisVariantsCaption(a)),
        qtText(cpText("Підкреслено — правильний варіант; червоним — приваблює сильних; сірим — ніхто не обрав.")),
    };
    y += 4;
    for (const QString& line : legend) {
        p.drawText(QRect(inner.left(), y, inner.width(), kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(line, Qt::ElideRight, inner.width()));
        y += kRowHeight;
    }
    p.restore();
}

void paintAnalysisSheet(QPainter& p, const QRect& area, int chartHeight, QChart* chart, const ItemAnalysis& a,
                        int first, int count, const FontCatalogue& fonts)
{
    const QRectF chartArea(area.left(), area.top(), area.width(), chartHeight);
    // A chart that already lives in a scene is rendered from there as it is laid out, stretched to
    // the area, and its size and scene are left alone.
    if (QGraphicsScene* scene = chart->scene()) {
        scene->render(&p, chartArea, chart->sceneBoundingRect(), Qt::IgnoreAspectRatio);
    } else {
        QGraphicsScene own;
        own.addItem(chart);
        // A chart without a scene is laid out at the exact target size, so it is not stretched; it
        // keeps this geometry afterwards.
        chart->setGeometry(QRectF(QPointF(0, 0), chartArea.size()));
        own.render(&p, chartArea, QRectF(QPointF(0, 0), chartArea.size()));
        // A scene deletes the items it still holds when it is destroyed. Taking the chart out
        // first gives it back to the caller alive.
        own.removeItem(chart);
    }
    paintAnalysisTable(p, QRect(area.left(), area.top() + chartHeight, area.width(), area.height() - chartHeight), a,
                       first, count, fonts);
}
