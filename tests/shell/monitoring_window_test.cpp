// The monitoring window over three recorded monitoring runs, and the Insert
// and End keys of a result in review.
#include "main_window_fixture.h"
#include "platform/font_catalogue.h"

#include "content/test_settings.h"
#include "kit/simulate.h"
#include "results/outbox.h"
#include "run/result_review.h"
#include "results/result_recorder.h"
#include "platform/widget_scale.h"
#include "shell/analysis_view.h"
#include "shell/monitoring_window.h"
#include "platform/qt_text.h"
#include "support/analysis_figures_qt.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QJsonArray>
#include <QPieSeries>
#include <QPrinterInfo>

#include <cstdio>

namespace {

// Drives the monitoring window and the review of a result through the real main window, against an
// installation whose results come from scripted answers. The setup installs a four-task test,
// records one run for each row of the table below and only then starts the program, so every
// expected number can be worked out from those answers. The tests open the window for the whole
// set of runs, or for one result reached through the review. They read charts, axes and table rows
// back as plain values, and the resend tests compare the outbox before and after the End key. A
// changed answer in the table changes expected averages, grades, slices and figures throughout.
struct PupilRun {
    const char* pupil;
    const char* answers; // as `sot-kit key` writes them, one task a line
};

// Task 1 single choice, 2 and 3 multiple choice of two right variants, 4 single choice.
const PupilRun kRuns[] = {
    {"Бойко Оля", "1: A\n2: AB\n3: AB\n4: A\n"},
    {"Лисенко Петро", "1: B\n2: AB\n3: AC\n4: A\n"},
    {"Ткач Ганна", "1: B\n2: C\n3: CD\n4: B\n"},
};

// Gives the first bar set of the first series, or null when the chart has no series or the series
// no set. The cast is unchecked, so the chart must be a bar chart; the pie chart is read
// separately through QPieSeries.
QBarSet* barsOf(QChart* chart)
{
    const auto series = chart->series();
    return series.isEmpty() ? nullptr : static_cast<QBarSeries*>(series.first())->barSets().value(0);
}

// An absent bar set gives an empty vector, so a missing chart shows up as a failed comparison and
// not as a crash. Rounding here cannot turn 66.67 into 66: the expected averages of 66 hold only
// if the bars themselves carry the truncated number.
std::vector<int> valuesOf(QChart* chart)
{
    std::vector<int> v;
    if (QBarSet* set = barsOf(chart))
        for (int i = 0; i < set->count(); ++i) v.push_back(qRound(set->at(i)));
    return v;
}

// Each test gets its own temporary installation with the three recorded runs and the test already
// open. The tests may therefore alter the run in memory or add to the outbox without disturbing
// one another.
class MonitoringWindowTest : public MainWindowTest {
protected:
    // Replaces the base setup without calling it, because the files must be complete before the
    // program starts. The order is test, settings, recorded runs, program. A fatal failure inside
    // a helper returns from that helper alone, hence the wrappers around the last three calls;
    // without them the setup would carry on with a program that is not ready.
    void SetUp() override
    {
        folder = makeTempFolder("charts");
        const auto tasks = choiceTasks();
        TTestSettings settings = runSettings(static_cast<int>(tasks.size()), TWorkMode::Monitoring);
        settings.personification = true;
        testFolder = installTest(folder, kSet, kTest, tasks, settings);
        // The journal is on: a resend waits in the outbox while no one listens.
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini",
                                       cpText("[сервер]\r\nCheckBox6=1\r\n[Адрес1]\r\nEdit3.Text=127\r\n[Адрес2]\r\n"
                                              "Edit4.Text=0\r\n[Адрес3]\r\nEdit5.Text=0\r\n[Адрес4]\r\nEdit6.Text=1\r\n")));
        // The seeds are fixed at 1, 2 and 3, so a repeated test asks the simulator for the same
        // runs.
        for (std::size_t i = 0; i < std::size(kRuns); ++i) {
            const auto script = folder / ("answers" + std::to_string(i) + ".txt");
            ASSERT_TRUE(files::writeAtomic(script, kRuns[i].answers));
            // Takes what the simulator prints. The file disappears when it is closed, and it is
            // closed before the status is asserted, since a failed assertion leaves the function
            // at once.
            std::FILE* out = std::tmpfile();
            const int status = kit::simulateVerb({folder.string(), kSet, kTest, script.string(), "--seed",
                                                  std::to_string(i + 1), "--pupil", kRuns[i].pupil},
                                                 out, out);
            std::fclose(out);
            ASSERT_EQ(status, 0);
        }
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
    }

    // The recorded result of a pupil opened for review, its display started.
    std::string reviewResultOf(const char* pupil)
    {
        // The file names do not tell whose result they hold, so the results are opened one after
        // another until the pupil's name matches. The match stays open in the review when its name
        // is returned, and the tests rely on that. An empty string means that no result matched or
        // that a display did not finish starting in time.
        for (const std::string& name : keptNames()) {
            if (!shell->review().openResult(name)) continue;
            // The display starts over several turns of the event loop; a key or the next result
            // must wait until it has finished.
            if (!waitUntil([this] { return !shell->review().displayStarting(); })) return {};
            if (p().run.pupilName == cpText(pupil)) return name;
        }
        return {};
    }
    // Lists the recorded results by name without the extension: "abcd.rez" gives "abcd". The
    // length is tested first, so taking the substring from position 4 cannot throw on a shorter
    // name.
    std::vector<std::string> keptNames() const
    {
        std::vector<std::string> names;
        for (const auto& f : files::regularFiles(testFolder))
            if (f.size() == 8 && f.substr(4) == ".rez") names.push_back(f.substr(0, 4));
        return names;
    }

    // The window belongs to the present shell, so a test that restarts the program has to ask for
    // it again.
    TForm8& charts() { return shell->monitoringWindow(); }
};

TEST_F(MonitoringWindowTest, AllRunsShowTheAveragesTheGradesAndTheLevels)
{
    shell->openMonitoring();
    TForm8& w = charts();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Моніторинг"));
    // 400 x 300 design pixels on a 1024 x 768 screen.
    EXPECT_EQ(w.size(), QSize(512, 384));
    EXPECT_EQ(w.visibleChart(), ChartKind::Result);
    EXPECT_TRUE(w.view(ChartKind::Result)->isVisible());
    EXPECT_FALSE(w.view(ChartKind::Success)->isVisible());
    // Task 1: 100, 0, 0; task 2: 100, 100, 0 (2 items); task 3: 100, 50, 0; task 4: 100, 100, 0.
    EXPECT_EQ(valuesOf(w.chart(ChartKind::Result)), (std::vector<int>{33, 66, 50, 66}));
    EXPECT_EQ(w.chart(ChartKind::Result)->title(), QString::fromUtf8("Середній результат тесту (%)"));
    // One bar a pupil, in the order of the recorded runs, where the result chart has one bar a
    // task.
    EXPECT_EQ(valuesOf(w.chart(ChartKind::Achievement)), (std::vector<int>{12, 8, 0}));
    auto* x = static_cast<QBarCategoryAxis*>(w.chart(ChartKind::Achievement)->axes(Qt::Horizontal).first());
    EXPECT_EQ(x->categories(), (QStringList{QString::fromUtf8("Бойко Оля"), QString::fromUtf8("Лисенко Петро"),
                                            QString::fromUtf8("Ткач Ганна")}));
    // The average grade is (12 + 8 + 0) / 3 = 6.67, shown to one decimal as 6 and 7. Checking the
    // two ends separately leaves the decimal separator open.
    EXPECT_TRUE(x->titleText().startsWith(QString::fromUtf8("Середня успішність: 6")));
    EXPECT_TRUE(x->titleText().endsWith(QString::fromUtf8("7 бал")));
    // 512 / (10 * 13 characters)
    EXPECT_EQ(w.barsPerPage(ChartKind::Achievement), 3);

    const auto* pie = static_cast<QPieSeries*>(w.chart(ChartKind::Success)->series().first());
    // Grades 12, 8 and 0: one run in each of three levels, in the levels' order and colours.
    ASSERT_EQ(pie->count(), 3);
    // The slices run from the lowest level up, the reverse of the pupils' order here: the first is
    // the grade 0, the last the grade 12. One run of three is 33.3 percent, shown as 33.
    EXPECT_EQ(pie->slices()[0]->label(), QString::fromUtf8("Низький 33%"));
    EXPECT_EQ(pie->slices()[1]->label(), QString::fromUtf8("Достатній 33%"));
    EXPECT_EQ(pie->slices()[2]->label(), QString::fromUtf8("Високий 33%"));
    EXPECT_EQ(pie->slices()[1]->color(), QColor(255, 255, 0));
    EXPECT_TRUE(pie->slices()[0]->isExploded());
    EXPECT_FALSE(pie->slices()[2]->isExploded());
    EXPECT_TRUE(w.chartAction(ChartKind::Achievement)->isEnabled());
    EXPECT_TRUE(w.chartAction(ChartKind::Success)->isEnabled());
}

// The charts' text grows with the screen as the window does: their titles
// and labels, the menus and the arrows.
TEST_F(MonitoringWindowTest, TheChartsTextGrowsWithTheScreen)
{
    std::vector<double> tableHeights; // in the design's pixels
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        // The setup has already started a program at the fixture's own size. It goes first, and
        // the new screen size is set before the next start, so that the layout is made for it.
        shell.reset();
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        shell->openMonitoring();
        TForm8& w = charts();
        ASSERT_TRUE(w.isVisible());
        const double s = form().layout().s;
        // The scaled size is rounded to whole points before it becomes pixels; rounding in the
        // other order could miss by a pixel. At a scale of 1.5 the title's 13 points give 19.5 and
        // so 20, and the labels' 8 give 12.
        const int title = FontCatalogue::pixelsOfPoints(static_cast<int>(std::lround(13 * s)));
        EXPECT_EQ(w.chart(ChartKind::Result)->titleFont().pixelSize(), title);
        const auto* x = static_cast<QBarCategoryAxis*>(w.chart(ChartKind::Result)->axes(Qt::Horizontal).first());
        EXPECT_EQ(x->labelsFont().pixelSize(), FontCatalogue::pixelsOfPoints(static_cast<int>(std::lround(8 * s))));
        EXPECT_GE(w.barsPerPage(ChartKind::Achievement), 3) << "the names fit as at the design's size";
        keepWindowPicture(w, "monitoring-" + std::to_string(screen.width()));
        // The analysis view grows alike: its chart, its arrows and its table.
        w.chartAction(ChartKind::Analysis)->trigger();
        AnalysisView* view = w.analysisView();
        EXPECT_EQ(view->chart()->titleFont().pixelSize(), title);
        EXPECT_EQ(view->rightArrow()->size(), QSize(scaledLength(20, s), scaledLength(20, s)));
        // Divided by the scale, the heights from both screens are in the same unit and can be
        // compared after the loop.
        tableHeights.push_back(view->table()->minimumHeight() / s);
        keepWindowPicture(w, "monitoring-analysis-" + std::to_string(screen.width()));
        w.hide();
    }
    ASSERT_EQ(tableHeights.size(), 2u);
    // A tenth either way leaves room for fonts rounded to whole points: 200 design pixels on the
    // small screen would allow 180 to 220 on the large one. A table that did not grow would fall
    // well below.
    EXPECT_NEAR(tableHeights[1], tableHeights[0], 0.1 * tableHeights[0]) << "the table's lines grow with the scale";
}

TEST_F(MonitoringWindowTest, CommandsChangeTheBarsPerPageWithinTheirLimitsAndTheMenuTurnsThePie)
{
    shell->openMonitoring();
    TForm8& w = charts();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.barsPerPage(ChartKind::Result), 12);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.barsPerPage(ChartKind::Result), 11);
    // Far more presses than needed: 11 + 50 would be 61, so the result shows the upper limit of
    // 40. The 50 clicks below likewise overshoot the 38 that lead from 40 down to the lower limit
    // of 2.
    for (int i = 0; i < 50; ++i) QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.barsPerPage(ChartKind::Result), 40);
    for (int i = 0; i < 50; ++i) w.leftArrow(ChartKind::Result)->click();
    EXPECT_EQ(w.barsPerPage(ChartKind::Result), 2);
    // Two of four bars a page: panning moves by whole bars and stops at the last page.
    w.panBars(1);
    EXPECT_EQ(w.firstBar(ChartKind::Result), 1);
    // 1 + 5 would be bar 6, but with four bars and two on a page the last page starts at 4 - 2 =
    // 2.
    w.panBars(5);
    EXPECT_EQ(w.firstBar(ChartKind::Result), 2);
    auto* x = static_cast<QBarCategoryAxis*>(w.chart(ChartKind::Result)->axes(Qt::Horizontal).first());
    // The first bar counts from 0 and the axis labels from 1, so first bar 2 shows tasks 3 and 4.
    EXPECT_EQ(x->min(), QStringLiteral("3"));
    EXPECT_EQ(x->max(), QStringLiteral("4"));
    // Dragged to the right by more than a bar's width, the chart shows the bars before.
    QWidget* plot = w.view(ChartKind::Result)->viewport();
    // Two bars share the plot's width at this point, because the clicks above left the page at its
    // lower limit.
    const int barWidth = qRound(w.chart(ChartKind::Result)->plotArea().width() / 2);
    // Sends the event straight to the chart's viewport. Delivery is synchronous, so the first bar
    // can be checked right after the release without waiting.
    const auto mouse = [plot](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, 150), plot->mapToGlobal(QPointF(x, 150)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    };
    mouse(QEvent::MouseButtonPress, 60, Qt::LeftButton);
    // Ten pixels beyond one bar's width and short of two: the drag moves one whole bar, from 2
    // back to 1.
    mouse(QEvent::MouseMove, 60 + barWidth + 10, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 60 + barWidth + 10, Qt::NoButton);
    EXPECT_EQ(w.firstBar(ChartKind::Result), 1);
    // The right arrow stays 2 pixels from the chart's right edge, at the size the screen gives it.
    w.resize(700, 400);
    EXPECT_EQ(w.rightArrow(ChartKind::Result)->width(), std::lround(20 * form().layout().s));
    EXPECT_EQ(w.rightArrow(ChartKind::Result)->x(),
              w.view(ChartKind::Result)->width() - w.rightArrow(ChartKind::Result)->width() - 2);

    w.chartAction(ChartKind::Success)->trigger();
    EXPECT_TRUE(w.view(ChartKind::Success)->isVisible());
    EXPECT_FALSE(w.view(ChartKind::Result)->isVisible());
    ASSERT_TRUE(w.pieTurning());
    // The angle advances with time, so the test waits for it to reach 2 and names no exact value.
    // The comparison below is reliable because no events run between its two readings.
    ASSERT_TRUE(waitUntil([&w] { return w.pieAngle() >= 2; }, 2000));
    const auto* pie = static_cast<QPieSeries*>(w.chart(ChartKind::Success)->series().first());
    EXPECT_EQ(pie->pieStartAngle(), w.pieAngle());
    // F1 and F2 leave the pie alone.
    QTest::keyClick(&w, Qt::Key_F1);
    // One press of F1 would have made it 3 had the key reached the hidden bar chart.
    EXPECT_EQ(w.barsPerPage(ChartKind::Result), 2);
    w.chartAction(ChartKind::Achievement)->trigger();
    EXPECT_FALSE(w.pieTurning());
    w.chartAction(ChartKind::Success)->trigger();
    // The turning has to stop both when another view is chosen and when the window is hidden with
    // the pie still on view.
    w.hide();
    EXPECT_FALSE(w.pieTurning());
}

// The fourth view shows what the kit computes from the same files, pages
// its tasks with the keys of the bar charts and prints like them.
TEST_F(MonitoringWindowTest, TheAnalysisViewShowsTheKitsFiguresAndPagesAndPrintsLikeTheCharts)
{
    shell->openMonitoring();
    TForm8& w = charts();
    QAction* action = w.chartAction(ChartKind::Analysis);
    ASSERT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QString::fromUtf8("Аналіз завдань"));
    action->trigger();
    EXPECT_EQ(w.visibleChart(), ChartKind::Analysis);
    AnalysisView* view = w.analysisView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(w.view(ChartKind::Result)->isVisible());
    // A table needs more room than the 512 x 384 of the charts, within the
    // screen (the offscreen one is 800 pixels wide).
    EXPECT_EQ(w.size(), QSize(922, 691).boundedTo(w.screen()->availableGeometry().size()));

    // The expected figures come from the kit's own analysis of the folder, not from numbers
    // written here, so the test checks that the two agree.
    const QJsonObject kit = kitAnalysis(folder, kSet, kTest);
    ASSERT_EQ(kit["runs"].toInt(), 3);
    EXPECT_EQ(view->analysis().runs, 3);
    const std::vector<AnalysisTableRow> rows = view->pageRows();
    const QJsonArray tasks = kit["tasks"].toArray();
    // The four tasks fit on the first page of 12, so the page's rows are the whole list and can be
    // matched with the kit's tasks by index.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(tasks.size()));
    for (std::size_t t = 0; t < rows.size(); ++t) {
        SCOPED_TRACE(t + 1);
        const QJsonObject k = tasks[static_cast<qsizetype>(t)].toObject();
        QStringList shown;
        for (const Text& f : rows[t].figures) shown << qtText(f);
        // Compared as displayed text and in column order, so a change in rounding, decimal
        // separator or order of the figures fails here as well as a wrong value.
        EXPECT_EQ(shown, (QStringList{shownFigure(k["facility"]), shownFigure(k["sd"]), shownFigure(k["discrimination"]),
                                      shownFigure(k["efficiency"]), shownFigure(k["intended_weight"]),
                                      shownFigure(k["effective_weight"])}));
        QStringList flags;
        for (TaskFlag f : rows[t].flags) flags << flagKey(f);
        EXPECT_EQ(flags, k["flags"].toVariant().toStringList());
        const QJsonArray variants = k["variants"].toArray();
        ASSERT_EQ(rows[t].variants.size(), static_cast<std::size_t>(variants.size()));
        for (std::size_t v = 0; v < rows[t].variants.size(); ++v) {
            const QJsonObject kv = variants[static_cast<qsizetype>(v)].toObject();
            EXPECT_EQ(QString(QChar(rows[t].variants[v].letter)), kv["letter"].toString());
            EXPECT_EQ(qtText(rows[t].variants[v].counts), shownCounts(kv));
            EXPECT_EQ(rows[t].variants[v].correct, kv["correct"].toBool());
        }
    }
    // Task 1: only the first pupil of three chose A.
    EXPECT_EQ(qtText(rows[0].figures[0]), QString::fromUtf8("33,3"));

    // F1, F2 and the arrows page the tasks as they page the bars.
    EXPECT_EQ(view->tasksPerPage(), 12);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(view->tasksPerPage(), 11);
    for (int i = 0; i < 20; ++i) QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(view->tasksPerPage(), 2);
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(view->firstTask(), 1);
    ASSERT_EQ(view->pageRows().size(), 2u);
    EXPECT_EQ(view->pageRows()[0].task, "2");
    // The right arrow button adds a task to the page as F1 does, while the Right key moves the
    // page. The first task may stay at 1, since 1 + 3 reaches just to the end of the four.
    view->rightArrow()->click();
    EXPECT_EQ(view->tasksPerPage(), 3);
    for (int i = 0; i < 50; ++i) QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(view->tasksPerPage(), 40);
    // With 40 tasks allowed on a page the four fit together, so the page has to fall back from
    // task 1 to the beginning.
    EXPECT_EQ(view->firstTask(), 0);

    // What printing puts on a page: the chart's background at the top, the
    // table's navy heading under it.
    QImage sheet(1100, 850, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter, so the drawing is finished before the pixels are read
        // and the image saved.
        QPainter painter(&sheet);
        ASSERT_TRUE(view->paintSheet(painter));
    }
    EXPECT_NE(sheet.pixelColor(5, 5), QColor(Qt::white));
    bool heading = false;
    // Looks down a single column for the first navy pixel, so the test does not depend on the
    // exact row where the table begins.
    for (int y = 300; y < sheet.height() && !heading; ++y) heading = sheet.pixelColor(20, y) == QColor(0, 0, 128);
    EXPECT_TRUE(heading);
    if (const char* shots = std::getenv("SOT_SCREENSHOTS")) sheet.save(QString(shots) + "/monitoring-analysis-print.png");
    // Printing gives a file only where no printer is installed; elsewhere this part is left out
    // and the rest of the test still runs.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString path = w.printVisible();
        ASSERT_FALSE(path.isEmpty());
        const auto bytes = files::read(path.toStdString());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->substr(0, 4), "%PDF");
    }
    if (const char* shots = std::getenv("SOT_SCREENSHOTS")) w.grab().save(QString(shots) + "/monitoring-analysis.png");

    // The charts take their own size back.
    w.chartAction(ChartKind::Result)->trigger();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(w.size(), QSize(512, 384));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(view->tasksPerPage(), 40) << "the keys page the chart on screen only";
}

TEST_F(MonitoringWindowTest, WithoutAPrinterTheVisibleChartIsWrittenAsAPdf)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    shell->openMonitoring();
    const QString path = charts().printVisible();
    ASSERT_FALSE(path.isEmpty());
    const auto bytes = files::read(path.toStdString());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(0, 4), "%PDF");
    // The file belongs in the installation's result folder, and the message has to name its full
    // path so that the user can find it.
    EXPECT_EQ(std::filesystem::path(path.toStdString()).parent_path(), folder / "REZULT");
    EXPECT_TRUE(charts().messages().lastMessage().contains(path));
}

TEST_F(MonitoringWindowTest, InsertShowsTheResultChartAndEndResendsTheResultAsRecorded)
{
    const std::string name = reviewResultOf("Лисенко Петро");
    ASSERT_FALSE(name.empty());
    // The key goes to the main window, where the result is in review, and not to the monitoring
    // window it opens.
    QTest::keyClick(&form(), Qt::Key_Insert);
    TForm8& w = charts();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Результат тесту"));
    EXPECT_EQ(w.chart(ChartKind::Result)->title(), QString::fromUtf8("Результат тесту (%)"));
    // This pupil's answers alone: B for A gives 0, AB gives 100, AC has one of two right variants
    // and gives 50, A gives 100.
    EXPECT_EQ(valuesOf(w.chart(ChartKind::Result)), (std::vector<int>{0, 100, 50, 100}));
    EXPECT_FALSE(w.chartAction(ChartKind::Achievement)->isEnabled());
    EXPECT_FALSE(w.chartAction(ChartKind::Success)->isEnabled());
    EXPECT_FALSE(w.chartAction(ChartKind::Analysis)->isEnabled());

    // Whatever became of the run in memory, End sends the recorded monitoring run.
    p().run.resultMode = TWorkMode::ControlWork;
    for (int t = 1; t <= p().taskCount(); ++t) p().outcome(t).errors = 0;
    const Outbox outbox(outboxFolder(folder));
    // Only the growth by one is checked, so results already waiting do not matter.
    const std::size_t before = outbox.waiting().size();
    QTest::keyClick(&form(), Qt::Key_End);
    ASSERT_EQ(outbox.waiting().size(), before + 1);
    const auto lines = textLines(files::read(outbox.waiting().back()).value());
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], name);
    EXPECT_EQ(lines[4], "4");
    EXPECT_EQ(lines[6], "0");
    EXPECT_EQ(lines[1].substr(3, 1), "-");
    // Positions 14 to 17 hold the percentages of the four tasks, the same as on the chart above
    // and untouched by the errors set to 0.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.begin() + 18),
              (std::vector<std::string>{"0", "100", "50", "100"}));
}

TEST_F(MonitoringWindowTest, AMonitoringResultUnlockedByThePasswordEndsWithItsChartAndIsResentAsMonitoring)
{
    const std::string name = reviewResultOf("Бойко Оля");
    ASSERT_FALSE(name.empty());
    EXPECT_FALSE(shell->review().stepButtonShown());
    // As the accepted password does: the result becomes steppable, its display
    // starts again and ends with its result chart.
    shell->review().unlockByPassword();
    EXPECT_TRUE(shell->review().stepButtonShown());
    // No key is pressed here: the chart has to appear by itself once the restarted display has run
    // through, which takes several turns of the event loop. The step button, by contrast, is
    // expected at once.
    ASSERT_TRUE(waitUntil([this] { return charts().isVisible(); }));
    // The window must open for the single result as it does after Insert, not for all three runs,
    // whose averages would be 33, 66, 50 and 66.
    EXPECT_EQ(charts().figures().scope, ChartScope::OneResult);
    EXPECT_EQ(valuesOf(charts().chart(ChartKind::Result)), (std::vector<int>{100, 100, 100, 100}));

    const Outbox outbox(outboxFolder(folder));
    const std::size_t before = outbox.waiting().size();
    QTest::keyClick(&form(), Qt::Key_End);
    ASSERT_EQ(outbox.waiting().size(), before + 1);
    const auto lines = textLines(files::read(outbox.waiting().back()).value());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], name);
    EXPECT_EQ(lines[4], "4");
}

} // namespace
