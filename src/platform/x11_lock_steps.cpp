#include "platform/x11_lock_steps.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros (None, Bool, Status) clash with ordinary names: its headers
// come after everything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/dpms.h>

extern char** environ;

// Output, when wanted, is appended to what the string already holds; otherwise the program's
// standard output is discarded, as its error output is in both cases. The call blocks until the
// program ends.
int runProgram(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty()) return -1;
    int pipeFds[2] = {-1, -1};
    // Both ends close themselves in the child on exec; only the copy made on its standard output
    // stays open. Other programs started meanwhile cannot inherit the write end and hold back the
    // end of file.
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end in a null pointer. The other pointers borrow from argv, which
    // outlives the call.
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // Our own copy of the write end has to go before reading, or read() would never report the
        // end of file.
        close(pipeFds[1]);
        if (spawned == 0) {
            char buffer[4096];
            ssize_t n;
            // Reading comes before waitpid(): a child that had filled the pipe would block for
            // ever if we waited for it first. An interrupted read goes round again without
            // appending.
            while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0) output->append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeFds[0]);
    }
    // Checked only here, so that a failed start also closes the pipe.
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A program ended by a signal has no exit status and gives -1, the same as one that never
    // started; exit code 3 gives 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::future<int> ready(int value)
{
    std::promise<int> now;
    now.set_value(value);
    return now.get_future();
}

// Starts one program of a pipeline with the given input and output (-1:
// /dev/null); -1 when it could not be started. vfork: the child shares our
// memory until it executes the program, so that starting it costs no copy
// of a large process, and we go on only once it has; it sets itself to die
// with us first. A failed exec is told through the shared memory, as the C
// library's own spawn does.
pid_t startOne(const std::vector<std::string>& argv, int in, int out, int devNull)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    volatile int notStarted = 0;
    const pid_t pid = vfork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == parent) {
            dup2(in >= 0 ? in : devNull, STDIN_FILENO);
            dup2(out >= 0 ? out : devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execvp(args[0], args.data());
        }
        notStarted = 1;
        _exit(127);
    }
    if (pid > 0 && notStarted) waitpid(pid, nullptr, 0);
    return pid < 0 || notStarted ? -1 : pid;
}

int statusOf(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::future<int> startPipeline(const std::vector<std::vector<std::string>>& commands)
{
    if (commands.empty()) return ready(-1);
    for (const auto& argv : commands)
        if (argv.empty()) return ready(-1);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return ready(-1);
    std::vector<pid_t> started;
    int in = -1;
    bool failed = false;
    for (std::size_t k = 0; k < commands.size() && !failed; ++k) {
        int fds[2] = {-1, -1};
        const bool last = k + 1 == commands.size();
        if (!last && pipe2(fds, O_CLOEXEC) != 0) {
            failed = true;
            break;
        }
        const pid_t pid = startOne(commands[k], in, last ? -1 : fds[1], devNull);
        if (in >= 0) ::close(in);
        if (!last) ::close(fds[1]);
        in = last ? -1 : fds[0];
        if (pid < 0) failed = true;
        else started.push_back(pid);
    }
    if (in >= 0) ::close(in);
    ::close(devNull);
    // The ones started end of themselves once their input or output is gone.
    if (failed) {
        for (pid_t pid : started) statusOf(pid);
        return ready(-1);
    }
    return std::async(std::launch::async, [started] {
        int result = 0;
        for (pid_t pid : started) {
            const int status = statusOf(pid);
            if (result == 0) result = status;
        }
        return result;
    });
}

std::future<int> startProgram(const std::vector<std::string>& argv) { return startPipeline({argv}); }

std::unique_ptr<LockStep> serverKeysStep(Display* display, KeymapTools tools);

namespace {

// Stands in for a step that cannot work here: apply() reports failure and the name carries the
// reason, as in "keyboard grab (not an X11 session)".
class UnavailableStep : public LockStep {
public:
    UnavailableStep(std::string name, std::string reason) : name_(std::move(name) + " (" + std::move(reason) + ")") {}
    std::string name() const override { return name_; }
    std::optional<std::string> savedState() override { return std::nullopt; }
    bool apply() override { return false; }
    void revert() override {}
    void restore(const std::string&) override {}

private:
    std::string name_;
};

// The window in the state "above" (and full screen, for the full-screen
// modes), asked of the window manager the way desktops agree on.
class AboveStep : public LockStep {
public:
    AboveStep(Display* d, Window w, bool fullScreen) : d_(d), w_(w), fullScreen_(fullScreen) {}
    std::string name() const override { return "window above the desktop's panels"; }
    std::optional<std::string> savedState() override { return std::nullopt; }
    // True means that the request was sent, not that the window manager granted it: no answer is
    // awaited.
    bool apply() override
    {
        send(1);
        return true;
    }
    void revert() override { send(0); }
    void restore(const std::string&) override {}

private:
    // Sends the _NET_WM_STATE client message; action 1 adds the states and 0 removes them, so
    // revert() mirrors apply() exactly.
    void send(long action)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w_;
        e.xclient.message_type = XInternAtom(d_, "_NET_WM_STATE", False);
        // Format 32 makes the server treat the data as five longs, the layout the fields below
        // fill.
        e.xclient.format = 32;
        e.xclient.data.l[0] = action;
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(d_, "_NET_WM_STATE_ABOVE", False));
        // One message can change two states; a zero here means that only "above" is changed.
        e.xclient.data.l[2] = fullScreen_ ? static_cast<long>(XInternAtom(d_, "_NET_WM_STATE_FULLSCREEN", False)) : 0;
        // Source indication: 1 marks the request as coming from a normal application.
        e.xclient.data.l[3] = 1;
        // It goes to the root window with these masks because the window manager listens there;
        // sent to our own window it would not reach it.
        XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        // Xlib buffers requests, so without the flush this one could wait until some later call.
        XFlush(d_);
    }
    Display* d_;
    Window w_;
    bool fullScreen_;
};

// Screen saving and blanking (the server's screen saver and display power
// management) off while the pupil works; the values are the server's and
// outlive us.
class ScreenSaverStep : public LockStep {
public:
    explicit ScreenSaverStep(Display* d) : d_(d) {}
    std::string name() const override { return "screen saver"; }
    // Keeps the values twice: in the fields for revert() in this process, and as five numbers in a
    // string, such as "600 600 1 1 1", for restore() in a later one.
    std::optional<std::string> savedState() override
    {
        XGetScreenSaver(d_, &timeout_, &interval_, &blanking_, &exposures_);
        int dummy = 0;
        // Three states: -1 when power management is missing or cannot be read, 0 when it was off,
        // 1 when it was on.
        dpms_ = -1;
        if (DPMSQueryExtension(d_, &dummy, &dummy) && DPMSCapable(d_)) {
            CARD16 level = 0;
            BOOL on = 0;
            if (DPMSInfo(d_, &level, &on)) dpms_ = on ? 1 : 0;
        }
        std::ostringstream s;
        s << timeout_ << ' ' << interval_ << ' ' << blanking_ << ' ' << exposures_ << ' ' << dpms_;
        return s.str();
    }
    bool apply() override
    {
        // A timeout of 0 turns the saver off. The interval and exposure setting go back as they
        // were read, which is why savedState() must have run.
        XSetScreenSaver(d_, 0, interval_, DontPreferBlanking, exposures_);
        // Ends a saver that is already active; the new timeout only concerns later idling.
        XResetScreenSaver(d_);
        // Switched off only if it was on, to match put(), which switches it on only for 1.
        if (dpms_ == 1) DPMSDisable(d_);
        XSync(d_, False);
        return true;
    }
    void revert() override { put(timeout_, interval_, blanking_, exposures_, dpms_); }
    void restore(const std::string& saved) override
    {
        std::istringstream s(saved);
        int timeout = 0, interval = 0, blanking = 0, exposures = 0, dpms = -1;
        // Nothing is changed unless all five numbers can be read: "600 600 1 1" fails at the last
        // one and is ignored.
        if (s >> timeout >> interval >> blanking >> exposures >> dpms) put(timeout, interval, blanking, exposures, dpms);
    }

private:
    void put(int timeout, int interval, int blanking, int exposures, int dpms)
    {
        XSetScreenSaver(d_, timeout, interval, blanking, exposures);
        // With 0 or -1 power management is left as it is.
        if (dpms == 1) DPMSEnable(d_);
        XSync(d_, False);
    }
    Display* d_;
    int timeout_ = 0, interval_ = 0, blanking_ = 0, exposures_ = 0, dpms_ = -1;
};

// The server's own key actions, switching to a text terminal (Ctrl+Alt+Fn)
// and killing the server (Ctrl+Alt+Backspace), taken off the keymap through
// its options; the other options stay as the session had them. The new
// keymap is compiled here and handed to the server whole: a server told to
// load a keymap by its options compiles it itself, and answers no client
// (the window neither) until it is done.
class ServerKeysStep : public LockStep {
public:
    ServerKeysStep(Display* d, KeymapTools tools) : d_(d), tools_(std::move(tools))
    {
        if (d_) display_ = DisplayString(d_);
    }
    ~ServerKeysStep() override { settle(); }
    std::string name() const override { return "server key actions"; }
    std::optional<std::string> savedState() override
    {
        names_ = rulesNames(d_);
        return "options:" + names_[kOptions];
    }
    bool apply() override
    {
        std::vector<std::string> kept;
        std::istringstream s(names_[kOptions]);
        for (std::string o; std::getline(s, o, ',');)
            if (!o.empty() && o.rfind("terminate:", 0) != 0 && o.rfind("srvrkeys:", 0) != 0) kept.push_back(o);
        kept.push_back("srvrkeys:none");
        std::vector<std::string> print{tools_.rules, "-print", "-option", ""};
        std::string options;
        for (const std::string& o : kept) {
            print.insert(print.end(), {"-option", o});
            options += (options.empty() ? "" : ",") + o;
        }
        std::vector<std::string> compile{tools_.compiler, "-w", "0", "-"};
        if (!display_.empty()) compile.push_back(display_);
        std::future<int> loading = startPipeline({print, compile});
        // Tools that could not be started, or have already failed, changed nothing.
        using namespace std::chrono_literals;
        if (loading.wait_for(0s) == std::future_status::ready && loading.get() != 0) return false;
        // The keymap's names as the tools keep them, for whoever asks next.
        std::array<std::string, 5> names = names_;
        names[kOptions] = options;
        const std::string display = display_;
        const bool named = !names_[0].empty();
        applying_ = std::async(std::launch::async, [loading = std::move(loading), names, display, named]() mutable {
            const int status = loading.valid() ? loading.get() : 0;
            if (status == 0 && named && !display.empty()) setRulesNames(display, names);
            return status;
        });
        return true;
    }
    void revert() override
    {
        settle();
        put(names_[kOptions]);
    }
    void restore(const std::string& saved) override
    {
        if (saved.rfind("options:", 0) == 0) put(saved.substr(8));
    }

private:
    static constexpr std::size_t kOptions = 4;

    // The names the session's keymap was loaded with, as the keymap tools
    // leave them on the root window: rules, model, layout, variant, options.
    static std::array<std::string, 5> rulesNames(Display* d)
    {
        std::array<std::string, 5> names;
        if (!d) return names;
        const Atom property = XInternAtom(d, "_XKB_RULES_NAMES", True);
        if (property == 0) return names;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 4096, False, XA_STRING, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 8) {
            const std::string all(reinterpret_cast<const char*>(data), count);
            std::size_t at = 0;
            for (std::string& name : names) {
                if (at >= all.size()) break;
                const std::size_t end = std::min(all.find('\0', at), all.size());
                name = all.substr(at, end - at);
                at = end + 1;
            }
        }
        if (data) XFree(data);
        return names;
    }
    // Written on a connection of its own: the keymap is loaded off the window's thread.
    static void setRulesNames(const std::string& display, const std::array<std::string, 5>& names)
    {
        Display* d = XOpenDisplay(display.c_str());
        if (!d) return;
        std::string value;
        for (const std::string& name : names) value += name + '\0';
        const Atom property = XInternAtom(d, "_XKB_RULES_NAMES", False);
        XChangeProperty(d, DefaultRootWindow(d), property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
        XCloseDisplay(d);
    }
    // The keymap being loaded is loaded before anything else is asked of the tools.
    void settle()
    {
        if (applying_.valid()) applying_.wait();
        applying_ = {};
    }
    void put(const std::string& options) const
    {
        std::vector<std::string> args{tools_.rules, "-option", ""};
        if (!options.empty()) args.insert(args.end(), {"-option", options});
        runProgram(args);
    }
    Display* d_;
    KeymapTools tools_;
    std::string display_;
    std::array<std::string, 5> names_;
    std::future<int> applying_;
};

// Every key to our windows while the program runs: window switching and the
// desktop's shortcuts never reach the window manager. The grab is held on
// the window of ours that has the focus: a grab sends its window a focus-in,
// and the toolkit takes it for that window's activation, so a grab left on
// the main window would pull the focus, and the keys, back from a dialog.
class KeyboardGrabStep : public LockStep {
public:
    KeyboardGrabStep(Display* d, Window w) : d_(d), w_(w) {}
    std::string name() const override { return "keyboard grab"; }
    std::optional<std::string> savedState() override { return std::nullopt; }
    bool apply() override
    {
        // A window just shown may not be viewable yet for the server.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (grab()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    void revert() override
    {
        XUngrabKeyboard(d_, CurrentTime);
        XFlush(d_);
    }
    void restore(const std::string&) override {}
    // A window not viewable (one closing, one not yet shown) cannot hold the
    // grab: the main window takes it then.
    void refresh(unsigned long focusedWindow) override
    {
        if (focusedWindow == 0 || !grab(focusedWindow)) grab();
    }

private:
    bool grab() { return grab(w_); }
    bool grab(Window on)
    {
        const int result = XGrabKeyboard(d_, on, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        XFlush(d_);
        return result == GrabSuccess;
    }
    Display* d_;
    Window w_;
};

} // namespace

std::unique_ptr<LockStep> serverKeysStep(Display* display, KeymapTools tools)
{
    return std::make_unique<ServerKeysStep>(display, std::move(tools));
}

LockSteps x11LockSteps(Display* display, X11LockWindows windows)
{
    LockSteps steps;
    if (!display) {
        const std::string why = "not an X11 session";
        for (const char* n : {"window above the desktop's panels", "screen saver", "server key actions", "keyboard grab"})
            steps.push_back(std::make_unique<UnavailableStep>(n, why));
        return steps;
    }
    if (windows.backdrop) steps.push_back(std::make_unique<AboveStep>(display, windows.backdrop, true));
    steps.push_back(std::make_unique<AboveStep>(display, windows.main, windows.mainFullScreen));
    steps.push_back(std::make_unique<ScreenSaverStep>(display));
    steps.push_back(serverKeysStep(display));
    steps.push_back(std::make_unique<KeyboardGrabStep>(display, windows.main));
    return steps;
}

LockSteps x11RecoverySteps(Display* display)
{
    LockSteps steps;
    if (display) steps.push_back(std::make_unique<ScreenSaverStep>(display));
    steps.push_back(serverKeysStep(display));
    return steps;
}

bool x11Recover(const std::filesystem::path& stateFile, const DesktopLock::Notice& notice)
{
    // Every start asks: without a state file nothing is owed, and no
    // connection to the server is opened for it.
    std::error_code ec;
    if (!std::filesystem::exists(stateFile, ec)) return false;
    // A server that lost its last client resets for a moment: a few tries.
    Display* d = XOpenDisplay(nullptr);
    // Waits about two seconds at most (20 times 100 ms) and stops early once the state file is
    // gone, since there is then nothing left to put back.
    for (int attempt = 0; !d && attempt < 20 && std::filesystem::exists(stateFile, ec); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        d = XOpenDisplay(nullptr);
    }
    if (!d && std::filesystem::exists(stateFile, ec)) notice(std::string("cannot open the display ") + XDisplayName(nullptr));
    // Runs even when d is null; the recovery list then holds only the server keys.
    const bool found = DesktopLock::recover(stateFile, x11RecoverySteps(d), notice);
    // Closed only after recover() has returned, because the screen saver step uses this
    // connection.
    if (d) XCloseDisplay(d);
    return found;
}

QImage x11Wallpaper(Display* d)
{
    if (!d) return {};
    // True asks for an existing atom only: if no client ever created the name, there is no
    // wallpaper to look for.
    const Atom property = XInternAtom(d, "_XROOTPMAP_ID", True);
    if (property == 0) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for a single 32-bit item of type PIXMAP; a property of another type or length ends in
    // the empty picture.
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) != Success ||
        !data || count != 1 || format != 32) {
        if (data) XFree(data);
        return {};
    }
    // Xlib hands out format 32 items as longs, also where a long has 64 bits, so reading a Pixmap
    // directly fits.
    const Pixmap pixmap = *reinterpret_cast<Pixmap*>(data);
    XFree(data);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // Below 24 bits the channels are packed differently, and the masking below would give wrong
    // colours.
    if (!XGetGeometry(d, pixmap, &root, &x, &y, &w, &h, &border, &depth) || depth < 24) return {};
    XImage* image = XGetImage(d, pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return {};
    QImage picture(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    for (unsigned int row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(row)));
        // Keeps the low 24 bits and forces full opacity: 0x00336699 becomes 0xff336699.
        for (unsigned int col = 0; col < w; ++col)
            line[col] = 0xff000000u | static_cast<QRgb>(XGetPixel(image, static_cast<int>(col), static_cast<int>(row)) & 0xffffffu);
    }
    // Frees the pixel data as well; the picture holds its own copy.
    XDestroyImage(image);
    return picture;
}
