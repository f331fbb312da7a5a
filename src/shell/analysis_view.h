// The monitoring window's view "Аналіз завдань": the chart of every task's
// facility and discrimination over the table of the tasks on the chart's
// page. F1, F2, the arrows, the keys and the mouse page it as they page the
// bar charts; printing puts the chart and the table on one sheet.
#pragma once
#include "results/item_analysis.h"
#include "results/item_analysis_text.h"

#include <QChartView>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

class FontCatalogue;

class AnalysisView : public QWidget {
    Q_OBJECT
public:
    // scale: the main window's, by which the chart, the table and the arrows grow.
    AnalysisView(const FontCatalogue& fonts, QWidget* parent, double scale = 1);

    void setAnalysis(const ItemAnalysis& analysis);
    const ItemAnalysis& analysis() const { return analysis_; }
    QChart* chart() const { return chartView_->chart(); }
    QChartView* chartView() const { return chartView_; }
    QWidget* table() const { return table_; }
    QToolButton* leftArrow() const { return arrows_[0]; }
    QToolButton* rightArrow() const { return arrows_[1]; }

    int firstTask() const { return first_; }
    int tasksPerPage() const { return perPage_; }
    // perPage tasks from first (0-based), kept inside the tasks.
    void setPage(int first, int perPage);
    void changePerPage(int by);
    void pan(int tasks);
    // The lines of the table as it shows them: the tasks of the page.
    std::vector<AnalysisTableRow> pageRows() const;

    // The chart over the table of the page, scaled into the painter's
    // viewport; false when there is nothing to draw on.
    bool paintSheet(QPainter& painter) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Table;
    void placeArrows();
    void fitTable();
    int shownTasks() const; // the tasks on the page

    const FontCatalogue& fonts_;
    double scale_ = 1;
    ItemAnalysis analysis_;
    QChartView* chartView_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* table_ = nullptr; // a Table
    std::array<QToolButton*, 2> arrows_{};
    int first_ = 0;
    int perPage_ = 12;
    int dragX_ = -1;
    int dragFirst_ = 0;
};
