// The main window on an installation whose factory password is 47302, with
// one test of four tasks under a password of its own.
#pragma once
#include "admin/password_prompt.h"
#include "shell/main_window_fixture.h"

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
    void startWithPassword(int password, int tasks = 4)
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
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
    }

    PasswordPrompt& prompt() { return shell->passwordPrompt(); }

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
