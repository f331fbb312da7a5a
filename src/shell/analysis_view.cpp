/*
 * Shows an item analysis as a chart above a table, both limited to the same page of tasks. The
 * page is held in first_ and perPage_, and every way of moving it (arrows, drag, wheel, pan) ends
 * in setPage, which updates the chart first and then the table's height and picture. Table keeps
 * no data of its own but reads the owning view when it paints. Layout is reckoned in design units
 * and multiplied by scale_ for the screen, while printing divides by it again.
 */
#include "shell/analysis_view.h"
#include "presentation/item_analysis_picture.h"
#include "platform/widget_scale.h"
#include "presentation/monitoring_charts.h"
#include "results/chart_figures.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {
// The arrow's width of 20 plus the 2 units kept free at the edge.
constexpr int kRightArrowInset = 22; // as on the bar charts
} // namespace

// The table of the page's tasks, drawn as the kit draws it.
class AnalysisView::Table : public QWidget {
public:
    Table(const AnalysisView& view, QWidget* parent) : QWidget(parent), view_(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Drawn at the design's sizes and grown with the window as a whole.
        const double s = view_.scale_;
        p.scale(s, s);
        // The painter is already scaled, so the widget's size is divided back: 800 pixels at scale
        // 2 are laid out as 400 units and still fill the widget.
        paintAnalysisTable(p, QRect(0, 0, static_cast<int>(width() / s), static_cast<int>(height() / s)),
                           view_.analysis_, view_.first_, view_.perPage_, view_.fonts_);
    }

private:
    const AnalysisView& view_;
};

AnalysisView::AnalysisView(const FontCatalogue& fonts, QWidget* parent, double scale)
    : QWidget(parent), fonts_(fonts), scale_(scale)
{
    setObjectName(QStringLiteral("AnalysisView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    chartView_ = new QChartView(this);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setRubberBand(QChartView::NoRubberBand);
    chartView_->setFrameShape(QFrame::NoFrame);
    // Mouse and wheel events of a scroll area arrive at its viewport, so the filter sits there and
    // not on the chart view.
    chartView_->viewport()->installEventFilter(this);
    chartView_->setMinimumHeight(160);
    // The window's keys page the view; neither part scrolls by them.
    chartView_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(chartView_, 5);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    table_ = new Table(*this, scroll_);
    scroll_->setWidget(table_);
    layout->addWidget(scroll_, 6);
    for (int side = 0; side < 2; ++side) {
        auto* b = new QToolButton(chartView_);
        b->setArrowType(side == 0 ? Qt::LeftArrow : Qt::RightArrow);
        b->setFixedSize(scaledLength(20, scale_), scaledLength(20, scale_));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, side] { changePerPage(side == 0 ? -1 : 1); });
        arrows_[static_cast<std::size_t>(side)] = b;
    }
    // Must come last: setAnalysis reaches setPage and fitTable, which use chartView_, scroll_ and
    // table_.
    setAnalysis(ItemAnalysis{});
}

void AnalysisView::setAnalysis(const ItemAnalysis& analysis)
{
    analysis_ = analysis;
    QChart* old = chartView_->chart();
    chartView_->setChart(buildAnalysisChart(analysis_, fonts_, scale_));
    // setChart gives up ownership of the previous chart, so it is deleted here, once the view no
    // longer shows it.
    delete old;
    setPage(0, kResultBarsPerPage);
}

void AnalysisView::setPage(int first, int perPage)
{
    chart()->zoomReset();
    perPage_ = std::clamp(perPage, 1, kMaxBarsPerPage);
    const int tasks = static_cast<int>(analysis_.tasks.size());
    // The requested first task is passed on unclamped, as pan and dragging may overshoot; the
    // value that showBarPage returns is the one kept.
    first_ = tasks > 0 ? showBarPage(chart(), first, perPage_) : 0;
    // The height depends on the number of tasks on the page, so first_ and perPage_ have to be set
    // before this.
    fitTable();
    table_->update();
}

int AnalysisView::shownTasks() const
{
    // The last page may be short: with 30 tasks, first_ 24 and perPage_ 12 this gives 6. Without
    // tasks it gives 0.
    return std::clamp(static_cast<int>(analysis_.tasks.size()) - first_, 0, perPage_);
}

void AnalysisView::changePerPage(int by)
{
    // Stepping stops at kMinBarsPerPage, whereas a direct setPage call accepts a page of down to
    // one task.
    setPage(first_, std::clamp(perPage_ + by, kMinBarsPerPage, kMaxBarsPerPage));
}

void AnalysisView::pan(int tasks) { setPage(first_ + tasks, perPage_); }

std::vector<AnalysisTableRow> AnalysisView::pageRows() const
{
    if (analysis_.runs == 0) return {};
    std::vector<AnalysisTableRow> rows = analysisTable(analysis_);
    const int end = std::min<int>(first_ + perPage_, static_cast<int>(rows.size()));
    // Both ends are held inside the rows: 30 rows with first_ 24 and perPage_ 12 give rows 24 to
    // 29, and a start beyond the end gives an empty list.
    return {rows.begin() + std::min<int>(first_, end), rows.begin() + end};
}

bool AnalysisView::paintSheet(QPainter& painter) const
{
    // The chart keeps the proportions it has on screen; the sheet is laid
    // out at the design's sizes, so the chart's grown text shrinks back with it.
    const QSize shown = chartView_->size();
    const int width = std::max(static_cast<int>(shown.width() / scale_), kAnalysisSheetWidth);
    // A chart of 1000 by 400 pixels at scale 2 becomes 500 by 200 units, if the minimum width does
    // not apply. A chart without a size yet takes the fixed height, which also avoids dividing by
    // zero.
    const int chartHeight = shown.width() > 0 && shown.height() > 0 ? shown.height() * width / shown.width()
                                                                     : kAnalysisChartHeight;
    const int height = chartHeight + analysisTableHeight(analysis_, shownTasks(), width, fonts_);
    const QRect page = painter.viewport();
    if (page.isEmpty()) return false;
    // The smaller ratio lets the whole sheet fit: 500 by 700 units on a page of 1000 by 1050 take
    // 1.5, not 2.
    const double scale = std::min(1.0 * page.width() / width, 1.0 * page.height() / height);
    painter.save();
    painter.scale(scale, scale);
    paintAnalysisSheet(painter, QRect(0, 0, width, height), chartHeight, chart(), analysis_, first_, perPage_, fonts_);
    painter.restore();
    return true;
}

// The table is as wide as the window and as high as its lines; more lines
// than fit scroll.
void AnalysisView::fitTable()
{
    const int width = std::max(static_cast<int>(scroll_->viewport()->width() / scale_), 200);
    // The height is worked out in design units for the width available, then scaled to pixels. As
    // a minimum height it makes the scroll area scroll once the lines no longer fit.
    table_->setMinimumHeight(scaledLength(analysisTableHeight(analysis_, shownTasks(), width, fonts_), scale_));
}

void AnalysisView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTable();
    placeArrows();
}

void AnalysisView::placeArrows()
{
    const int edge = scaledLength(2, scale_);
    arrows_[0]->move(edge, edge);
    arrows_[1]->move(chartView_->width() - scaledLength(kRightArrowInset, scale_), edge);
}

// Dragging the chart sideways moves its page by whole tasks; so does the wheel.
bool AnalysisView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != chartView_->viewport()) return QWidget::eventFilter(watched, event);
    // At least one pixel, since the drag distance is divided by it.
    const qreal taskWidth = std::max<qreal>(1, chart()->plotArea().width() / std::max(perPage_, 1));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragX_ = qRound(static_cast<QMouseEvent*>(event)->position().x());
        dragFirst_ = first_;
        return true;
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (dragX_ < 0 || !(m->buttons() & Qt::LeftButton)) return false;
        // Counted from the page at the press, not the current one, so successive moves do not add
        // up. With tasks 50 pixels wide, dragging 120 pixels to the left gives 2.4, cut to 2 tasks
        // forward.
        setPage(dragFirst_ + static_cast<int>((dragX_ - m->position().x()) / taskWidth), perPage_);
        return true;
    }
    case QEvent::MouseButtonRelease: dragX_ = -1; return true;
    case QEvent::Wheel: {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int step = w->angleDelta().y() + w->angleDelta().x();
        // Only the sign counts: each wheel event moves the page by one task, however large its
        // delta.
        if (step != 0) pan(step > 0 ? -1 : 1);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}
