// The desktop taken from a real X server: a virtual one started by the
// test, with a window of another client on its black root. The thumbnail
// is scaled on the server and shows that window where it stands; the whole
// picture is read only when asked for.
#include "platform/desktop_picture.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

extern char** environ;

namespace {

// Every test gets a server process and a client connection of its own. SetUp leaves the red window
// on the screen, so the tests only need the display name to call takeX11Desktop.
class DesktopPictureX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The read end is closed before the write end is copied to 3. If the pipe's read end
        // happens to be descriptor 3, the opposite order would close the copy that -displayfd 3
        // writes to.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "320x240x24", "-br", "-nolisten", "tcp", nullptr};
        ASSERT_EQ(posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, a server that dies gives read an end of file at
        // once. Left open, it would make the loop below sit out its 10 second poll.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "the virtual X server did not start";
        display = ":" + number;
        other = XOpenDisplay(display.c_str());
        ASSERT_NE(other, nullptr);
        // A red window over the left half of the screen.
        const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 160, 240, 0, 0, 0xff0000);
        // Expose is selected before the window is mapped. Selected later, the event could be
        // missed and the loop below would block for good.
        XSelectInput(other, w, ExposureMask);
        XMapWindow(other, w);
        XEvent e;
        do XNextEvent(other, &e);
        while (e.type != Expose);
        XSync(other, False);
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed assertion in SetUp, so either member may
        // still hold its initial value. The test for server > 0 matters: kill with -1 would signal
        // every process this user may signal.
        if (other) XCloseDisplay(other);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    pid_t server = -1;
    std::string display;
    Display* other = nullptr;
};

TEST_F(DesktopPictureX11Test, TheThumbnailShowsTheWindowsWhereTheyStand)
{
    const DesktopPictures p = takeX11Desktop(display.c_str(), QSize(32, 24), false);
    EXPECT_TRUE(p.whole.isNull()) << "the whole screen was read for a thumbnail";
    ASSERT_EQ(p.thumbnail.size(), QSize(32, 24));
    EXPECT_EQ(p.thumbnail.format(), QImage::Format_RGB32);
    // The scale is 10 to 1, so the window's 160 columns become thumbnail columns 0 to 15, and
    // column 16 is the first black one.
    EXPECT_EQ(p.thumbnail.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(p.thumbnail.pixel(15, 20), qRgb(255, 0, 0));
    EXPECT_EQ(p.thumbnail.pixel(16, 2), qRgb(0, 0, 0));
    EXPECT_EQ(p.thumbnail.pixel(31, 23), qRgb(0, 0, 0));
}

TEST_F(DesktopPictureX11Test, TheWholeScreenWhenAskedFor)
{
    const DesktopPictures p = takeX11Desktop(display.c_str(), QSize(32, 24), true);
    ASSERT_EQ(p.whole.size(), QSize(320, 240));
    // Column 159 is the last one of the red window and 160 the first of the bare root, so a shift
    // by one pixel fails here.
    EXPECT_EQ(p.whole.pixel(159, 239), qRgb(255, 0, 0));
    EXPECT_EQ(p.whole.pixel(160, 0), qRgb(0, 0, 0));
    EXPECT_EQ(p.thumbnail.size(), QSize(32, 24));
    EXPECT_EQ(p.thumbnail.pixel(15, 20), qRgb(255, 0, 0));
}

TEST(DesktopPictureX11, NoServerGivesNoPictures)
{
    const DesktopPictures p = takeX11Desktop(":no-such-display", QSize(32, 24), true);
    EXPECT_TRUE(p.whole.isNull());
    EXPECT_TRUE(p.thumbnail.isNull());
}

} // namespace
