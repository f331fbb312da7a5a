// The windowed mode's one-way desktop lock, as the pupil sees it: the
// backdrop covers the screen, the frame stands around the window.
#include "main_window_fixture.h"
#include "platform/desktop_lock.h"
#include "shell/backdrop_window.h"

#include <QSignalSpy>

namespace {

class DesktopLockWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("desktop-lock");
        const auto tasks = choiceTasks();
        installTest(folder, kSet, kTest, tasks, runSettings(static_cast<int>(tasks.size())));
        // "На весь екран" off: the 800 x 600 window on a larger screen.
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini", cpText("[На весь екран]\r\nCheckBox3=0\r\n")));
        program = std::make_unique<Program>();
        program->programFolder = folder;
        program->installation = InstallationSettings::load(folder);
        shell = std::make_unique<Shell>(*program, windowTestOptions(QSize(1280, 1024)));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->mainWindow()));
    }
    void TearDown() override
    {
        shell.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    std::unique_ptr<Program> program;
    std::unique_ptr<Shell> shell;
};

TEST_F(DesktopLockWindowTest, TheLockCoversTheScreenWithTheFrameAroundTheWindow)
{
    EXPECT_EQ(shell->mainWindow().geometry(), QRect(240, 212, 800, 600));
    EXPECT_FALSE(shell->desktopLocked());
    EXPECT_EQ(shell->backdrop().geometry().size(), QSize(824, 636));

    shell->lockDesktop();
    shell->lockDesktop(); // one way, once
    ASSERT_TRUE(shell->desktopLocked());
    TForm4& backdrop = shell->backdrop();
    EXPECT_EQ(backdrop.geometry(), QRect(0, 0, 1280, 1024));
    const QImage seen = backdrop.grab().toImage();
    struct Spot {
        const char* what;
        int x, y;
        QColor colour;
    };
    // No wallpaper can be read offscreen: the locked backdrop colour.
    const Spot spots[] = {{"outside the frame", 5, 5, QColor(225, 160, 100)},
                          {"the frame above the window", 640, 195, QColor(96, 96, 96)},
                          {"the frame below the window", 640, 816, QColor(96, 96, 96)},
                          {"the frame's outline at its left", 220, 500, QColor(0, 0, 0)},
                          {"just outside its right edge", 1061, 500, QColor(225, 160, 100)},
                          {"just below its bottom edge", 640, 823, QColor(225, 160, 100)}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(seen.pixelColor(s.x, s.y), s.colour);
    }
    EXPECT_TRUE(shell->mainWindow().isVisible());
}

TEST_F(DesktopLockWindowTest, NoLockInTheFullScreenModes)
{
    // The full-screen modes lock from the start; the dialog's lock asks nothing more there.
    shell.reset();
    ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini", cpText("[На весь екран]\r\nCheckBox3=1\r\n")));
    shell = std::make_unique<Shell>(*program, windowTestOptions(QSize(1280, 1024)));
    shell->show();
    shell->lockDesktop();
    EXPECT_FALSE(shell->backdrop().locked());
}

} // namespace

namespace {

// Every end gives the desktop back, the stop on a changed screen width too.
TEST_F(MainWindowTest, TheScreenWidthStopRevertsTheLock)
{
    shell.reset();
    ShellOptions options = windowTestOptions(QSize(1024, 768));
    options.lockDown = true; // offscreen: every step reports itself skipped
    shell = std::make_unique<Shell>(*program, options);
    shell->show();
    ASSERT_TRUE(waitUntil([this] { return shell->lock() && shell->lock()->engaged(); }));
    QSignalSpy finished(shell.get(), &Shell::finished);
    emit form().screenWidthChanged();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(shell->lock()->released());
}

// The session's value of one variable for the length of a test.
class SessionValue {
public:
    SessionValue(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    ~SessionValue()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A Wayland desktop lets no program lock it: once the lock is engaged
// there, the teacher is told so, with the way to the exam session; the
// exam session itself says nothing.
TEST_F(MainWindowTest, OnAWaylandDesktopTheTeacherIsToldTheDesktopCannotBeLocked)
{
    const struct {
        const char* exam;
        bool told;
    } cases[] = {{nullptr, true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told ? "a Wayland desktop" : "the exam session");
        SessionValue wayland("WAYLAND_DISPLAY", "wayland-7");
        SessionValue exam("SOT_EXAM_SESSION", c.exam);
        shell.reset();
        ShellOptions options = windowTestOptions(QSize(1024, 768));
        options.lockDown = true;
        shell = std::make_unique<Shell>(*program, options);
        shell->show();
        ASSERT_TRUE(waitUntil([this] { return shell->lock() && shell->lock()->engaged(); }));
        QTest::qWait(50);
        const QString told = shell->messages().lastMessage();
        if (c.told) {
            EXPECT_TRUE(told.contains(QString::fromUtf8("не може заблокувати"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8("«Система обробки тестів (іспит)»"))) << told.toStdString();
            ASSERT_NE(shell->messages().openBox(), nullptr);
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        }
        shell->lockDesktop();
        EXPECT_EQ(shell->messages().lastMessage(), told) << "said once";
    }
}

} // namespace
