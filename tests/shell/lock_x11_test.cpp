// The lock-down against a real X server: a virtual one started by the test,
// the real program on it, and a second client that stands for the rest of
// the desktop. While the program runs the other client's window gets no
// keys and the server's settings are the lock's; after any end of the
// program both are as they were.
#include "platform/x11_lock_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the lock from outside, through processes, signals and X calls, once for each way of
// ending the program. SetUp starts the server, points the environment at it, opens the second
// client and records the session's settings. The test then starts the program, polls until the
// lock shows, ends it with the parameter's signal and compares the session with that record.
// TearDown stops what a failed assertion left running.
extern char** environ;

#if defined(SOT_SAMPLE_SCHOOL) && defined(SOT_PROGRAM)

namespace {

// Starts argv[0], looked up on PATH, and returns its pid or -1. The file actions run in the child
// in the order added here. argv is taken by value because args points into its strings, which must
// stay alive until the call returns.
pid_t spawn(std::vector<std::string> argv, const fs::path& folder = {}, const fs::path& errors = {}, int displayFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.empty() ? "/dev/null" : errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// Polls rather than blocks, so a child that hangs costs the limit and no more. True means the
// child has been reaped: its pid is no longer ours and must not be signalled again.
bool waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Asks once more after the deadline, so a condition that came true during the last sleep still
// counts.
template <class F>
bool eventually(F condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// A key typed on the server: the window of the connection's that it
// reaches, 0 when none does.
Window keyReaches(Display* connection)
{
    XSync(connection, False);
    while (XPending(connection)) {
        XEvent e;
        XNextEvent(connection, &e);
    }
    runProgram({"xdotool", "key", "x"});
    const auto end = std::chrono::steady_clock::now() + 700ms;
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(connection)) {
            XEvent e;
            XNextEvent(connection, &e);
            if (e.type == KeyPress) return e.xkey.window;
        }
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

struct SaverValues {
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    bool operator==(const SaverValues&) const = default;
};

struct ProgramEnd {
    int signal;
    const char* name;
};
void PrintTo(const ProgramEnd& end, std::ostream* os) { *os << end.name; }

class LockX11Test : public ::testing::TestWithParam<ProgramEnd> {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp here but TearDown still runs; it relies on server, program and other
        // still being -1 and null.
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0 ||
            access("/usr/bin/setxkbmap", X_OK) != 0)
            GTEST_SKIP() << "Xvfb, xdotool or setxkbmap is not installed";
        folder = fs::temp_directory_path() / ("lock-x11-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        fs::copy(SOT_SAMPLE_SCHOOL, folder / "school", fs::copy_options::recursive);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The server picks a free display number itself and writes it, with a newline, to
        // descriptor 3, the write end of the pipe.
        server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, {}, fds[1]);
        // With our copy of the write end closed, a server that dies early gives end of file below
        // instead of a ten-second wait.
        close(fds[1]);
        ASSERT_GT(server, 0);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "the virtual X server did not start";
        display = ":" + number;
        // spawn passes environ on, so the program gets these values. Its home and state folders
        // lie in the temporary folder, away from the user's own.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "home" / "state").c_str(), 1);

        other = XOpenDisplay(display.c_str());
        ASSERT_NE(other, nullptr);
        window = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 200, 100, 0, 0, 0);
        XSelectInput(other, window, KeyPressMask | StructureNotifyMask);
        XMapWindow(other, window);
        // Setting the focus or grabbing the keyboard fails on a window that is not viewable, so
        // wait until it is mapped.
        XEvent e;
        do
            XNextEvent(other, &e);
        while (e.type != MapNotify);

        // The session as a teacher might have it.
        XSetScreenSaver(other, 600, 300, PreferBlanking, AllowExposures);
        XSync(other, False);
        ASSERT_EQ(runProgram({"setxkbmap", "-option", "", "-option", "grp:alt_shift_toggle"}), 0);
        before = saver();
        beforeOptions = options();
        ASSERT_EQ(beforeOptions, "grp:alt_shift_toggle");
    }

    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitFor(program, 5s);
        }
        // Closed before the server goes: on a broken connection Xlib's default handler ends the
        // whole process.
        if (other) XCloseDisplay(other);
        if (server > 0) {
            kill(server, SIGTERM);
            waitFor(server, 5s);
        }
        fs::remove_all(folder);
    }

    SaverValues saver()
    {
        SaverValues v;
        XGetScreenSaver(other, &v.timeout, &v.interval, &v.blanking, &v.exposures);
        return v;
    }

    // Cuts the value out of the "options:" line, 8 being the length of that label: "options:  a,b"
    // gives "a,b". Without such a line the result is empty.
    static std::string options()
    {
        std::string out;
        runProgram({"setxkbmap", "-query"}, &out);
        const auto at = out.find("options:");
        if (at == std::string::npos) return {};
        auto value = out.substr(out.find_first_not_of(" \t", at + 8));
        return value.substr(0, value.find('\n'));
    }

    // Another client cannot take the keyboard while we hold it.
    bool keyboardTaken()
    {
        // A grab that succeeds is given back at once, or the probe itself would keep the keyboard
        // from the program.
        const int r = XGrabKeyboard(other, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (r == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
        XSync(other, False);
        return r == AlreadyGrabbed;
    }

    bool keyReachesOtherWindow()
    {
        XSetInputFocus(other, window, RevertToPointerRoot, CurrentTime);
        return keyReaches(other) != 0;
    }

    fs::path folder;
    pid_t server = -1, program = -1;
    std::string display;
    Display* other = nullptr;
    Window window = 0;
    SaverValues before;
    std::string beforeOptions;
};

TEST_P(LockX11Test, KeysReachOnlyTheProgramUntilItEndsAndTheSessionComesBack)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    program = spawn({SOT_PROGRAM}, folder / "school", folder / "sot.err");
    ASSERT_GT(program, 0);
    ASSERT_TRUE(eventually([&] { return keyboardTaken(); }, 20s)) << "the program never took the keyboard";
    ASSERT_TRUE(eventually([&] { return saver().timeout == 0; }, 5s)) << "screen saving stays on";
    // The keymap is loaded while the window goes on: it comes a moment later.
    EXPECT_TRUE(eventually([&] { return options() == "grp:alt_shift_toggle,srvrkeys:none"; }, 5s)) << options();
    EXPECT_FALSE(keyReachesOtherWindow()) << "a key went past the program";

    const int signal = GetParam().signal;
    kill(program, signal);
    ASSERT_TRUE(waitFor(program, 10s));
    program = -1;

    EXPECT_TRUE(eventually([&] { return !keyboardTaken(); }, 5s));
    EXPECT_TRUE(eventually([&] { return saver() == before; }, 5s)) << "screen saver timeout " << saver().timeout;
    EXPECT_TRUE(eventually([&] { return options() == beforeOptions; }, 5s)) << options();
    if (signal == SIGKILL) {
        // The watcher has put it back already; the teacher's command finds
        // nothing left and changes nothing.
        EXPECT_EQ(runProgram({SOT_PROGRAM, "--unlock"}), 0);
        EXPECT_EQ(saver(), before);
        EXPECT_EQ(options(), beforeOptions);
    }
    EXPECT_TRUE(keyReachesOtherWindow());
    EXPECT_FALSE(fs::exists(folder / "home" / "state" / "sot" / ("desktop-lock-" + display)));
}

// The lock's own steps on a connection of the test's that stands for the
// program: a main window and a dialog of ours. The pointer rests on the
// root, where no key is ours to have, so a key is reported to the window
// that holds the grab: the one of ours that last had the focus.
class LockGrabX11Test : public LockX11Test {
protected:
    void TearDown() override
    {
        if (ours) XCloseDisplay(ours);
        LockX11Test::TearDown();
    }

    Window ourWindow(int x)
    {
        const Window w = XCreateSimpleWindow(ours, DefaultRootWindow(ours), x, 600, 100, 100, 0, 0, 0);
        XSelectInput(ours, w, KeyPressMask | StructureNotifyMask);
        XMapWindow(ours, w);
        XEvent e;
        do
            XWindowEvent(ours, w, StructureNotifyMask, &e);
        while (e.type != MapNotify);
        return w;
    }

    Window keyWindow() { return keyReaches(ours); }

    Display* ours = nullptr;
};

TEST_F(LockGrabX11Test, TheKeysFollowTheWindowOfOursThatHasTheFocus)
{
    ours = XOpenDisplay(display.c_str());
    ASSERT_NE(ours, nullptr);
    const Window main = ourWindow(300), dialog = ourWindow(450), closed = ourWindow(600);
    XUnmapWindow(ours, closed);
    runProgram({"xdotool", "mousemove", "1000", "20"});
    DesktopLock lock(x11LockSteps(ours, {main, 0, false}), folder / "lock-state", [](const std::string&) {});
    lock.engage();
    ASSERT_TRUE(eventually([&] { return keyboardTaken(); }, 5s));
    EXPECT_EQ(keyWindow(), main);

    struct Case {
        const char* what;
        Window focused, expected;
    } const cases[] = {
        {"the dialog gains the focus", dialog, dialog},
        {"no window of ours is known to have it", 0, main},
        {"the dialog again", dialog, dialog},
        {"a window the server no longer shows", closed, main},
        {"the dialog once more", dialog, dialog},
        {"back to the main window", main, main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lock.refresh(c.focused);
        EXPECT_TRUE(keyboardTaken());
        EXPECT_EQ(keyWindow(), c.expected);
    }
    lock.release();
    EXPECT_FALSE(keyboardTaken());
}

// SIGTERM and SIGINT end through the clean exit; after SIGKILL the watcher
// and `sot --unlock` put the session back.
INSTANTIATE_TEST_SUITE_P(EveryEnd, LockX11Test,
                         ::testing::Values(ProgramEnd{SIGTERM, "Terminated"}, ProgramEnd{SIGINT, "Interrupted"},
                                           ProgramEnd{SIGKILL, "KilledThenUnlocked"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

#endif
