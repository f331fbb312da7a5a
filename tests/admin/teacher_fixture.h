// The main window on an installation whose factory password is 47302, with
// one test of four tasks under a password of its own.
#pragma once
#include "admin/password_prompt.h"
#include "admin/settings_dialog.h"
#include "shell/main_window_fixture.h"
#include "admin/digit_grid.h"
#include "admin/link_strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>

#include <cstdlib>

inline constexpr int kFactoryPassword = 47302;

// Keeps a window's picture for a look by eye when SOT_SCREENSHOTS names a folder.
inline void keepScreenshot(const QImage& picture, const std::string& name)
{
    if (const char* where = std::getenv("SOT_SCREENSHOTS"))
        picture.save(QString::fromStdString((std::filesystem::path(where) / (name + ".png")).string()));
}

class TeacherTest : public MainWindowTest {
protected:
    void SetUp() override {}

    // The program started with the test under `password` (0: the factory one).
    void startWithPassword(int password, int tasks = 4, QSize screen = QSize(1024, 768))
    {
        folder = makeTempFolder("admin");
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "install.ini",
                                       "[install]\r\npassword=" + std::to_string(kFactoryPassword) + "\r\n"));
        std::vector<TTestTask> list = choiceTasks();
        while (static_cast<int>(list.size()) < tasks)
            list.push_back(singleChoiceTask("Скільки буде 1 + " + std::to_string(list.size()) + "?", {"1", "2", "3"}));
        list.resize(static_cast<std::size_t>(tasks));
        TTestSettings s = runSettings(tasks);
        s.password = password;
        testFolder = installTest(folder, kSet, kTest, list, s);
        ASSERT_NO_FATAL_FAILURE(startAndOpen(screen));
    }

    // The program started on the installation in folder, its test opened.
    void startAndOpen(QSize screen = QSize(1024, 768))
    {
        shell.reset();
        program = windowTestProgram(folder);
        shell = windowTestShell(*program, windowTestOptions(screen));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
    }

    PasswordPrompt& prompt() { return shell->passwordPrompt(); }

    // The open test opened again from the menu, as the teacher does after saving.
    void reopenTheTest()
    {
        const std::uint64_t before = p().openSeed;
        ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList(kTest));
        // Every opening seeds afresh.
        ASSERT_TRUE(waitUntil([this, before] { return p().openSeed != before; }));
        ASSERT_NE(caption(MenuCaption::Settings)->state(), CaptionState::Disabled);
        ASSERT_TRUE(waitUntil([this] { return p().run.okLit(); }));
    }
    TForm2& dialog() { return shell->settingsDialog(); }

    // The dialog open on the test under the factory password.
    void openTheDialog(int tasks = 4, QSize screen = QSize(1024, 768))
    {
        ASSERT_NO_FATAL_FAILURE(startWithPassword(0, tasks, screen));
        clickSettings();
        ASSERT_TRUE(dialog().isVisible());
    }

    // A check box or radio button clicked on its mark.
    void tick(QAbstractButton* b) { click(b, QPoint(8, b->height() / 2)); }

    void chooseTab(int tab)
    {
        QTabBar* bar = dialog().tabs();
        click(bar, bar->tabRect(tab).center());
        ASSERT_EQ(bar->currentIndex(), tab);
    }

    void pressOk()
    {
        ASSERT_TRUE(dialog().okButton()->isVisible());
        ASSERT_TRUE(dialog().okButton()->isEnabled());
        click(dialog().okButton());
        ASSERT_FALSE(dialog().isVisible());
    }

    // The settings file as the opening of the test reads it.
    TTestSettings savedSettings(int tasks = 4)
    {
        TTestSettings s = TTestSettings::defaults(tasks, kFactoryPassword);
        readTestSettings(testFolder, tasks, kFactoryPassword, s);
        return s;
    }

    void typeInto(QWidget* w, const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            if (*k == '\n') QTest::keyClick(w, Qt::Key_Return);
            else QTest::keyClick(w, *k);
        }
    }

    // A cell of a grid clicked, then typed into.
    void typeIntoCell(QTableWidget* grid, int row, int column, const char* keys)
    {
        const QRect r = grid->visualItemRect(grid->item(row, column));
        click(grid->viewport(), r.center());
        ASSERT_EQ(grid->currentRow(), row);
        typeInto(grid, keys);
    }

    void clickSettings()
    {
        hover(caption(MenuCaption::Settings));
        click(caption(MenuCaption::Settings));
    }

    // Keys into the prompt as the keyboard gives them ('<' is Backspace).
    void typeIntoPrompt(const std::string& keys)
    {
        for (char c : keys) {
            if (c == '<') QTest::keyClick(&prompt(), Qt::Key_Backspace);
            else QTest::keyClick(&prompt(), static_cast<Qt::Key>(QChar(c).toUpper().unicode()));
        }
    }
};
