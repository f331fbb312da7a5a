/*
 * Shows one of three charts or an analysis table in a single window, and pages, turns and prints
 * what is visible. showFigures() rebuilds the charts and resets their pages, then showChart()
 * switches between the views, resizes the window for the table and runs the pie timer. Menus,
 * arrow buttons, keys, wheel and dragging all end in changePerPage() or panBars(), which hand the
 * table's share to AnalysisView and send bar charts through setPage(). The numeric value of
 * ChartKind indexes the arrays, so its order must match the order in which views, menu names and
 * charts are listed here.
 */
#include "shell/monitoring_window.h"
#include "platform/font_catalogue.h"
#include "platform/widget_scale.h"
#include "platform/qt_text.h"
#include "shell/analysis_view.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPieInterval = 100; // ms per degree

// Guards the paging code: just these two kinds have arrow buttons and pages of bars.
bool isBarChart(ChartKind kind) { return kind == ChartKind::Result || kind == ChartKind::Achievement; }

QString utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TForm8::TForm8(const FontCatalogue& fonts, std::filesystem::path pdfFolder, QWidget* owner, double scale)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), fonts_(fonts), pdfFolder_(std::move(pdfFolder)),
      messages_(this), scale_(scale)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(utf8("Моніторинг"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < views_.size(); ++i) {
        auto* v = new QChartView(this);
        v->setRenderHint(QPainter::Antialiasing);
        v->setRubberBand(QChartView::NoRubberBand);
        v->setFrameShape(QFrame::NoFrame);
        // A graphics view gets its mouse and wheel events on the viewport, so the filter has to
        // sit there and not on the view itself.
        v->viewport()->installEventFilter(this);
        v->hide();
        layout->addWidget(v);
        views_[i] = v;
    }
    analysis_ = new AnalysisView(fonts_, this, scale_);
    analysis_->hide();
    layout->addWidget(analysis_);
    for (ChartKind kind : {ChartKind::Result, ChartKind::Achievement}) {
        auto& pair = arrows_[index(kind)];
        for (int side = 0; side < 2; ++side) {
            // The buttons are children of their chart's view, so they appear and vanish with it
            // and need no showing or hiding of their own.
            auto* b = new QToolButton(views_[index(kind)]);
            b->setArrowType(side == 0 ? Qt::LeftArrow : Qt::RightArrow);
            b->setFixedSize(scaledLength(20, scale_), scaledLength(20, scale_));
            // Without focus a clicked arrow does not take the keyboard from the window, whose
            // keyPressEvent() handles paging.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QToolButton::clicked, this, [this, kind, side] { changePerPage(kind, side == 0 ? -1 : 1); });
            pair[static_cast<std::size_t>(side)] = b;
        }
    }
    buildMenus();
    // The menus and the arrows grow with the screen as the charts' text does.
    scaleWidgetTree(this, scale_);
    // Only configured here; showChart() starts the timer when the pie becomes visible.
    pieTimer_.setInterval(kPieInterval);
    connect(&pieTimer_, &QTimer::timeout, this, &TForm8::turnPie);
}

void TForm8::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* charts = bar->addMenu(utf8("Діаграми"));
    // Indexed by ChartKind, so a new kind needs its name at the matching place.
    const std::array<const char*, 4> names = {"Результат", "Досягнення", "Успішність", "Аналіз завдань"};
    for (ChartKind kind : {ChartKind::Result, ChartKind::Achievement, ChartKind::Success, ChartKind::Analysis}) {
        QAction* a = charts->addAction(utf8(names[index(kind)]));
        connect(a, &QAction::triggered, this, [this, kind] { showChart(kind); });
        chartActions_[index(kind)] = a;
    }
    QMenu* commands = bar->addMenu(utf8("Команди"));
    // F1 and F2 in these labels are plain text and set no shortcut; the keys themselves are
    // handled in keyPressEvent().
    connect(commands->addAction(utf8("Зменшити    F1")), &QAction::triggered, this, &TForm8::showMoreBars);
    connect(commands->addAction(utf8("Збільшити   F2")), &QAction::triggered, this, &TForm8::showFewerBars);
    connect(commands->addAction(utf8("Друк")), &QAction::triggered, this, [this] { printVisible(); });
}

void TForm8::showFigures(const ChartFigures& figures, QSize size)
{
    figures_ = figures;
    const QChar decimal = QLocale::system().decimalPoint().at(0);
    // The order must be that of views_, since the loop below pairs them by position.
    const std::array<QChart*, 3> charts = {buildResultChart(figures, fonts_, scale_),
                                           buildAchievementChart(figures, fonts_, decimal, scale_),
                                           buildSuccessChart(figures, fonts_, scale_)};
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // The view gives up its old chart without deleting it.
        QChart* old = views_[i]->chart();
        views_[i]->setChart(charts[i]);
        delete old;
    }
    // Figures of any other scope leave the result chart as the one choice in the menu.
    const bool all = figures.scope == ChartScope::AllRuns;
    chartActions_[index(ChartKind::Achievement)]->setEnabled(all);
    chartActions_[index(ChartKind::Success)]->setEnabled(all);
    chartActions_[index(ChartKind::Analysis)]->setEnabled(all);
    setWindowTitle(qtText(chartWindowCaption(figures.scope)));

    chartSize_ = size;
    resize(size);
    // Prefers the owner's screen, so that with several monitors the window opens where the program
    // is.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
    // Both bar charts go back to their first bar. For the achievement chart the width is divided
    // by the scale first: 1200 pixels at scale 1.5 count as 800.
    setPage(ChartKind::Result, 0, kResultBarsPerPage);
    // The names' letters grow with the window's scale: as many fit as at the design's size.
    setPage(ChartKind::Achievement, 0, achievementBarsPerPage(figures, static_cast<int>(size.width() / scale_)));
    pieAngle_ = 0;
    showChart(ChartKind::Result);
    show();
    raise();
    activateWindow();
}

void TForm8::setAnalysis(const ItemAnalysis& analysis) { analysis_->setAnalysis(analysis); }

void TForm8::showChart(ChartKind kind)
{
    const bool wasAnalysis = visible_ == ChartKind::Analysis;
    visible_ = kind;
    // The analysis kind has an index beyond the three views, so this loop hides them all for it.
    for (std::size_t i = 0; i < views_.size(); ++i) views_[i]->setVisible(i == index(kind));
    analysis_->setVisible(kind == ChartKind::Analysis);
    // A table needs more room than a chart: the window grows for it, centred
    // where it stood, and goes back for the charts.
    if ((kind == ChartKind::Analysis) != wasAnalysis && chartSize_.isValid()) {
        // Taken before the resize, which would shift the centre.
        const QPoint centre = geometry().center();
        // For the table 800 x 500 becomes 1440 x 900, then is cut to the screen's available area.
        // Going back uses the stored chartSize_ and not a division, so the cut does not shrink the
        // charts.
        QSize size = kind == ChartKind::Analysis ? chartSize_ * 9 / 5 : chartSize_;
        if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
        resize(size);
        move(centre - rect().center());
    }
    if (kind == ChartKind::Success) pieTimer_.start();
    else pieTimer_.stop();
    placeArrows();
}

void TForm8::setPage(ChartKind kind, int first, int perPage)
{
    const std::size_t i = index(kind);
    chart(kind)->zoomReset();
    perPage_[i] = perPage;
    // The first bar that showBarPage() returns is stored, not the one asked for, so the next pan
    // counts from what it reported.
    first_[i] = showBarPage(chart(kind), first, perPage);
}

void TForm8::changePerPage(ChartKind kind, int by)
{
    if (kind == ChartKind::Analysis) analysis_->changePerPage(by);
    if (!isBarChart(kind)) return;
    // Stays within the limits: one bar more at kMaxBarsPerPage changes nothing. The first bar is
    // kept as the starting point of the new page.
    const int perPage = std::clamp(barsPerPage(kind) + by, kMinBarsPerPage, kMaxBarsPerPage);
    setPage(kind, firstBar(kind), perPage);
}

void TForm8::showMoreBars() { changePerPage(visible_, 1); }

void TForm8::showFewerBars() { changePerPage(visible_, -1); }

void TForm8::panBars(int bars)
{
    // The pie has no pages, so panning does nothing while it is shown.
    if (visible_ == ChartKind::Analysis) analysis_->pan(bars);
    if (isBarChart(visible_)) setPage(visible_, firstBar(visible_) + bars, barsPerPage(visible_));
}

void TForm8::turnPie()
{
    // Runs through 0 to 359 and starts again. The call below needs its leading :: because this
    // method hides the free function of the same name.
    pieAngle_ = pieAngle_ >= 359 ? 0 : pieAngle_ + 1;
    ::turnPie(chart(ChartKind::Success), pieAngle_);
}

QString TForm8::printVisible()
{
    QChart* c = visible_ == ChartKind::Analysis ? analysis_->chart() : chart(visible_);
    if (!c->scene()) return {};
    const QRectF source = c->sceneBoundingRect();
    // Shared by the printer and the PDF. False means that painting could not begin, the table
    // failed to draw, or the painter could not finish.
    const auto paint = [&](QPaintDevice& device) {
        QPainter painter;
        if (!painter.begin(&device)) return false;
        painter.setRenderHint(QPainter::Antialiasing);
        if (visible_ == ChartKind::Analysis) return analysis_->paintSheet(painter) && painter.end();
        const QRect page = painter.viewport();
        // Fits the chart into the page without distortion: 800 x 500 on a page of 3000 x 2000
        // gives 3000 x 1875, placed at the top left.
        const QSize fitted = source.size().toSize().scaled(page.size(), Qt::KeepAspectRatio);
        c->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(fitted)), source);
        return painter.end();
    };
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        if (!paint(printer)) messages_.showMessage(cpText("Помилка друку"));
        // Empty after success as well as after failure, because no file was written.
        return {};
    }
    std::error_code ec;
    // The error code keeps a failure from throwing; it is not looked at here.
    std::filesystem::create_directories(pdfFolder_, ec);
    // The time is written with hyphens because a colon is not allowed in Windows file names.
    const QString name =
        utf8("Діаграма ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + ".pdf";
    const QString path = QString::fromStdString((pdfFolder_ / name.toStdString()).string());
    QPdfWriter pdf(path);
    pdf.setPageOrientation(QPageLayout::Landscape);
    if (!paint(pdf)) {
        messages_.showMessage(cpText("Помилка друку"));
        return {};
    }
    messages_.showMessage(cpText("Принтер не встановлено; діаграму записано у файл ") + cp1251Text(path));
    return path;
}

void TForm8::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1: showMoreBars(); break;
    case Qt::Key_F2: showFewerBars(); break;
    case Qt::Key_Left: panBars(-1); break;
    case Qt::Key_Right: panBars(1); break;
    case Qt::Key_Escape: hide(); break;
    // Returns before accept(), so keys not handled here can still reach the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TForm8::hideEvent(QHideEvent* event)
{
    // A hidden window needs no ticks; the next showChart() of the pie starts them again.
    pieTimer_.stop();
    QWidget::hideEvent(event);
}

void TForm8::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeArrows();
}

void TForm8::placeArrows()
{
    for (ChartKind kind : {ChartKind::Result, ChartKind::Achievement}) {
        const QWidget* v = view(kind);
        leftArrow(kind)->move(2, 2);
        // Placed by hand because the arrows are in no layout, so each resize must come back here.
        // In a view 800 wide a 20-pixel arrow stands at 778.
        rightArrow(kind)->move(v->width() - rightArrow(kind)->width() - 2, 2);
    }
}

// Dragging a bar chart sideways moves its page by whole bars; so does the wheel.
bool TForm8::eventFilter(QObject* watched, QEvent* event)
{
    if (!isBarChart(visible_) || watched != view(visible_)->viewport()) return QWidget::eventFilter(watched, event);
    // Both limits of 1 keep the divisions valid, even before the plot area has a size. A 600-pixel
    // plot with 12 bars gives 50 pixels a bar.
    const qreal barWidth = std::max<qreal>(1, chart(visible_)->plotArea().width() / std::max(barsPerPage(visible_), 1));
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        dragX_ = qRound(m->position().x());
        dragFirst_ = firstBar(visible_);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // A negative dragX_ means that no drag is under way; the move is then passed on to the
        // chart.
        if (dragX_ < 0 || !(m->buttons() & Qt::LeftButton)) return false;
        // Counted from where the drag began, so rounding does not add up over many moves. At 50
        // pixels a bar, 120 pixels to the left moves the page 2 bars on.
        const int bars = static_cast<int>((dragX_ - m->position().x()) / barWidth);
        setPage(visible_, dragFirst_ + bars, barsPerPage(visible_));
        return true;
    }
    case QEvent::MouseButtonRelease: dragX_ = -1; return true;
    case QEvent::Wheel: {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int step = w->angleDelta().y() + w->angleDelta().x();
        // The size of the wheel step does not matter, just its sign: each event moves one bar.
        if (step != 0) panBars(step > 0 ? -1 : 1);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}
