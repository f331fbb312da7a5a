// The main window of a program started on a small installation of its own in
// a temporary folder, and the pointer moves, clicks and waits a pupil makes.
#pragma once
#include "content/installation_settings.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "presentation/flower_diagram.h"
#include "session/program.h"
#include "views/card/card_drop_down.h"
#include "views/card/card_name_field.h"
#include "shell/drop_down_window.h"
#include "shell/main_stage.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>


inline const std::string kSet = "Набір";
inline const std::string kTest = "Дії з числами";
inline const std::string kBrokenTest = "Без файлу";

inline std::vector<TTestTask> choiceTasks()
{
    return {
        singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"}),
        multipleChoiceTask("Позначте парні числа.", {"2", "4", "3", "5"}, 2),
        multipleChoiceTask("Які два числа більші за 5?", {"7", "9", "1", "2", "3"}, 2, true),
        singleChoiceTask("Скільки буде 10 - 7?", {"3", "7", "17", "0"}),
    };
}

inline int resultFiles(const std::filesystem::path& folder)
{
    int n = 0;
    for (const auto& name : files::regularFiles(folder))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".rez") ++n;
    return n;
}

inline std::vector<std::string> textLines(const Text& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    return lines;
}

// Lets the event loop run until the condition holds or the time is up.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 2000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// With SOT_SCREENSHOTS naming a folder, a window's picture is kept there to
// be looked at. It is rendered, not grabbed: the offscreen screen is smaller
// than the windows laid out for a large one.
// Windows of their own over it (the counterparts, a dialog) are drawn at
// their places.
inline void keepWindowPicture(QWidget& w, const std::string& name, std::initializer_list<QWidget*> over = {})
{
    const char* folder = std::getenv("SOT_SCREENSHOTS");
    if (!folder) return;
    QImage shot(w.size(), QImage::Format_RGB32);
    shot.fill(Qt::black);
    w.render(&shot);
    for (QWidget* top : over)
        if (top && top->isVisible()) top->render(&shot, top->mapToGlobal(QPoint()) - w.mapToGlobal(QPoint()));
    shot.save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
}

// The window tests show the program at a fixed size and leave the desktop
// as it is: no picture of it, no lock. They keep no look, so that every
// test builds what it shows, and paint the picture list themselves. The
// tests of the kept look say where it goes.
inline ShellOptions windowTestOptions(QSize screen)
{
    ShellOptions options;
    options.screen = screen;
    options.grabDesktop = false;
    options.keepPictures = false;
    return options;
}

// SOT_KEEP_WINDOW_RESULTS=DIR keeps the result files every window run wrote
// (the interactive results, the monitoring and general results files, the
// messages the journal kept) in DIR/<suite>.<test>/, so that the files of two
// builds can be compared; the runs then draw from one fixed seed.
inline const char* keptWindowResults() { return std::getenv("SOT_KEEP_WINDOW_RESULTS"); }

// The program of a window test on the installation in folder.
inline std::unique_ptr<Program> windowTestProgram(const std::filesystem::path& folder)
{
    auto program = std::make_unique<Program>();
    program->programFolder = folder;
    program->installation = InstallationSettings::load(folder);
    return program;
}

// The window of a window test; the shell seeds the program's generator.
inline std::unique_ptr<Shell> windowTestShell(Program& program, const ShellOptions& options)
{
    auto shell = std::make_unique<Shell>(program, options);
    if (keptWindowResults()) {
        program.reseedEachRun = false;
        program.random.seed(1913);
    }
    return shell;
}

inline void keepWindowResults(const std::filesystem::path& folder)
{
    const char* kept = keptWindowResults();
    if (!kept || folder.empty() || !std::filesystem::exists(folder)) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path into = std::filesystem::path(kept) / name;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        const bool result = file.ends_with(".rez") || file.ends_with(".dm") || file.ends_with(".Db") ||
                            entry.path().parent_path().filename() == "messages";
        if (!result) continue;
        const auto to = into / std::filesystem::relative(entry.path(), folder);
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(entry.path(), to, std::filesystem::copy_options::overwrite_existing);
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("shell");
        const auto tasks = choiceTasks();
        testFolder = installTest(folder, kSet, kTest, tasks, runSettings(static_cast<int>(tasks.size())));
        // A test folder whose test file is missing.
        std::filesystem::create_directories(testFolder.parent_path() / kBrokenTest);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    // The program on the installation in folder, on a screen of that size.
    void startTheProgram()
    {
        program = windowTestProgram(folder);
        shell = windowTestShell(*program, windowTestOptions(screenSize));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }

    // The lines of the one interactive result file of the test folder.
    std::vector<std::string> theResultFile() const
    {
        for (const auto& f : files::regularFiles(testFolder))
            if (f.size() > 4 && f.substr(f.size() - 4) == ".rez") return textLines(files::read(testFolder / f).value());
        return {};
    }

    void expectEveryPetalYellow(int tasks)
    {
        const FlowerDiagram& flower = shell->stage().flower();
        const QImage diagram = form().PaintBox2()->picture();
        for (int t = 1; t <= tasks; ++t) {
            const LayerPoint a = flower.geometry().anchors[static_cast<std::size_t>(t)];
            const QColor c = diagram.pixelColor(a.x / 3, a.y / 3);
            SCOPED_TRACE(t);
            EXPECT_NEAR(c.red(), 255, 6);
            EXPECT_NEAR(c.green(), 255, 6);
            EXPECT_NEAR(c.blue(), 128, 6);
        }
    }

    void TearDown() override
    {
        shell.reset();
        keepWindowResults(folder);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    TForm1& form() { return shell->mainWindow(); }
    QSize screenSize{1024, 768};
    CaptionLabel* caption(MenuCaption c) { return form().caption(c); }
    Program& p() { return *program; }

    // The pointer moves over the widget. (QTest moves the cursor instead,
    // which the offscreen screen ignores beyond its own 800 x 600.)
    void moveTo(QWidget* w, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    void hover(QWidget* w) { moveTo(w, w->rect().center()); }
    void click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    void click(QWidget* w) { click(w, w->rect().center()); }

    // The start sequence lights "Тест" once the name has been spelt.
    void waitForTheMenu()
    {
        ASSERT_TRUE(waitUntil([this] { return caption(MenuCaption::Test)->state() == CaptionState::Enabled; }, 10000));
    }

    void chooseFromTheTestList(const std::string& test)
    {
        hover(caption(MenuCaption::Test));
        ASSERT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Highlighted);
        click(caption(MenuCaption::Test));
        ASSERT_TRUE(shell->dropDown().isVisible());
        QLabel* item = shell->dropDown().itemLabel(QString::fromStdString(test));
        ASSERT_NE(item, nullptr);
        hover(item);
        click(item);
    }

    // The question window's transition has played out and its presentation step followed.
    void waitForThePresentation()
    {
        ASSERT_TRUE(waitUntil([this] { return !shell->stage().transitionPending(); }));
        QTest::qWait(20);
    }

    void openTheTest()
    {
        ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList(kTest));
        ASSERT_TRUE(waitUntil([this] { return p().testOpen() && p().run.okLit(); }));
    }

    void startTheRun()
    {
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this] {
            return p().run.position == 1 && shell->stage().answerWindowCount() > 0 && !p().run.taskAreaLocked;
        }));
    }

    // Keys as the keyboard sends them, each carrying its text (QTest's
    // keyClicks cannot take Cyrillic text).
    void typeKeys(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            const int key = ch == QLatin1Char(' ') ? Qt::Key_Space : ch == QLatin1Char('.') ? Qt::Key_Period : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }

    // The registration card after the first OK: the name typed into its field.
    void fillInTheCard(const QString& name)
    {
        CardPanel& card = shell->stage().cardPanel();
        ASSERT_TRUE(waitUntil([&card] { return card.nameField() && card.nameField()->isVisible(); }));
        click(card.nameField());
        typeKeys(card.nameField(), name);
        ASSERT_TRUE(p().run.okEnabled);
    }

    // Clicks the windows of the correct variants and presses OK.
    void answerRight()
    {
        const int position = p().run.position;
        const TTestTask& t = p().currentTask();
        for (int k = 1; k <= t.count; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            if (!t.correct[slot].empty() && t.correct[slot] == t.variants[slot])
                click(form().Image3(), shell->stage().answerWindow(k).center());
        }
        ASSERT_TRUE(p().run.okLit()) << "task " << position;
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this, position] {
            return (p().run.position != position && !p().run.taskAreaLocked) || p().run.position > p().taskCount();
        }));
    }

    QPoint iconCentre()
    {
        const ScreenLayout& l = form().layout();
        return {l.x(40), l.y(135)};
    }

    std::filesystem::path folder, testFolder;
    std::unique_ptr<Program> program;
    std::unique_ptr<Shell> shell;
};
