// The monitoring window (TForm8): the result chart, the achievement chart
// and the success pie of the open test, one at a time, with the menus
// "Діаграми" and "Команди". Bar charts show a page of bars that F1, F2 and
// the arrow buttons widen or narrow and the mouse pans; the pie turns while
// it is shown. "Друк" prints the chart on screen, or writes it as a PDF
// when no printer is installed.
#pragma once
#include "platform/message_boxes.h"
#include "presentation/monitoring_charts.h"
#include "results/chart_figures.h"
#include "results/item_analysis.h"

#include <QAction>
#include <QChartView>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <filesystem>

class AnalysisView;
class FontCatalogue;

class TForm8 : public QWidget {
    Q_OBJECT
public:
    // pdfFolder: where a chart goes as a PDF when no printer is installed.
    // scale: the main window's uniform scale, which the charts' text grows by.
    TForm8(const FontCatalogue& fonts, std::filesystem::path pdfFolder, QWidget* owner, double scale = 1);

    // Fills the three charts anew and shows the result chart in a window
    // of that size, centred on the screen.
    void showFigures(const ChartFigures& figures, QSize size);

    // The figures of the view "Аналіз завдань", for the next showFigures of all runs.
    void setAnalysis(const ItemAnalysis& analysis);
    AnalysisView* analysisView() const { return analysis_; }

    const ChartFigures& figures() const { return figures_; }
    ChartKind visibleChart() const { return visible_; }
    void showChart(ChartKind kind);
    QChart* chart(ChartKind kind) const { return views_[index(kind)]->chart(); }
    QChartView* view(ChartKind kind) const { return views_[index(kind)]; }
    QAction* chartAction(ChartKind kind) const { return chartActions_[index(kind)]; }
    int barsPerPage(ChartKind kind) const { return perPage_[index(kind)]; }
    int firstBar(ChartKind kind) const { return first_[index(kind)]; }
    QToolButton* leftArrow(ChartKind kind) const { return arrows_[index(kind)][0]; }
    QToolButton* rightArrow(ChartKind kind) const { return arrows_[index(kind)][1]; }
    bool pieTurning() const { return pieTimer_.isActive(); }
    qreal pieAngle() const { return pieAngle_; }
    // The window's own short messages, shown over it (it stays on top).
    const MessageBoxes& messages() const { return messages_; }

    // "Зменшити" (F1): one bar more per page; "Збільшити" (F2): one fewer.
    void showMoreBars();
    void showFewerBars();
    // Sideways by whole bars on the visible bar chart.
    void panBars(int bars);
    // "Друк": the file written when there was no printer, else empty.
    QString printVisible();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::size_t index(ChartKind kind) { return static_cast<std::size_t>(kind); }
    void buildMenus();
    void setPage(ChartKind kind, int first, int perPage);
    void changePerPage(ChartKind kind, int by);
    void placeArrows();
    void turnPie();

    const FontCatalogue& fonts_;
    std::filesystem::path pdfFolder_;
    MessageBoxes messages_;
    double scale_ = 1;
    ChartFigures figures_;
    ChartKind visible_ = ChartKind::Result;
    std::array<QChartView*, 3> views_{};
    std::array<QAction*, 4> chartActions_{};
    AnalysisView* analysis_ = nullptr;
    QSize chartSize_;
    std::array<std::array<QToolButton*, 2>, 2> arrows_{};
    std::array<int, 3> perPage_{kResultBarsPerPage, kResultBarsPerPage, 0};
    std::array<int, 3> first_{};
    QTimer pieTimer_;
    qreal pieAngle_ = 0;
    // Panning: where the drag started and the first bar then.
    int dragX_ = -1;
    int dragFirst_ = 0;
};
