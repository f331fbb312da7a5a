// Start-up of the program as a pupil starts it, on a real X server, against
// the barest Qt window started the same way.
//
// The benchmark starts an X server of its own (Xvfb, 1920 x 1080 x 24) and
// watches it as a client of its own: the first frame of a program is the
// first damage its full-screen window makes on the server (X Damage), timed
// from the moment the process is spawned. The program is the built `sot`
// with its desktop lock on and the picture list the build ships, started in
// a copy of the sample installation with a 60-task test added, the look it
// keeps in the installation either kept from an earlier start (warm: every
// start of every account after the installation's first) or not yet there
// (the installation's first start, cold). The reference is
// `bench_bare_window`: a frameless 1920 x 1080 window that links Qt Widgets
// alone. Runs of the three are interleaved, so that the machine's changing
// load falls on all alike, and each case reports its runs as repetitions
// (min, median, max), with the ratios of each round's runs side by side.
//
// Then the whole start as a pupil sees it, once per transition effect: the
// start sequence up to the menu lit (the start card fades in under all but
// "Поява" and "Нема"), a click on "Тест", a click on the 60-task test, OK
// (the first task comes in by the effect) and the skip button (the next
// task). The programs carry a heartbeat on their user-interface thread
// (SOT_HEARTBEAT): its longest gap is the longest the window could not
// answer, whatever run of events made it up. The peak memory of each
// process comes from the system (wait4).
//
//   bench_startup [--benchmark_filter=...]
//   SOT_BENCH_ROUNDS=N        first-frame rounds (default 15)
//   SOT_BENCH_EFFECTS=A,B     only these transition effects for the whole start
//   SOT_BENCH_PROGRAM=FILE    another build of the program (an earlier one, side by side)
//   SOT_BENCH_LOG=FILE        keep what the programs write on stderr
//   SOT_BENCH_DISPLAY=:N      the X server's display number (else the first free)
#include "ratio_report.h"

#include "content/appearance_settings.h"
#include "formats/test_file.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros clash with ordinary names: its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
const char* const kSet = "Набір";
const char* const kTest = "Тест 60";

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msSince(long long fromNs, long long toNs) { return static_cast<double>(toNs - fromNs) / 1e6; }

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "bench_startup: %s\n", why.c_str());
    std::exit(1);
}

// ---- children ---------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
};

// A program started with its own environment in its own folder, its
// output to a log file.
Child spawn(const std::vector<std::string>& args, const fs::path& folder, const std::vector<std::string>& env,
            const fs::path& log)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Child child;
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) fail("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Ends a child as a teacher's session would (SIGTERM: the program's clean
// exit) and returns its peak memory in MiB.
double end(Child& child)
{
    if (child.pid <= 0) return 0;
    kill(child.pid, SIGTERM);
    int status = 0;
    rusage usage{};
    for (int waited = 0; waited < 1000; ++waited) {
        const pid_t done = wait4(child.pid, &status, WNOHANG, &usage);
        if (done == child.pid) {
            child.pid = -1;
            return static_cast<double>(usage.ru_maxrss) / 1024.0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child.pid, SIGKILL);
    wait4(child.pid, &status, 0, &usage);
    child.pid = -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// ---- the X server and the benchmark's own client ----------------------------------

class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0) fail("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        // A machine shared with others may keep its benchmarks to a display of
        // their own; otherwise the server takes the first one free.
        std::vector<const char*> argv{"Xvfb"};
        if (const char* display = std::getenv("SOT_BENCH_DISPLAY")) argv.push_back(display);
        for (const char* a : {"-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset"})
            argv.push_back(a);
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
            fail("cannot start Xvfb");
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) fail("Xvfb gave no display");
        name_ = ":" + number;
    }
    ~XServer()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Frame {
    double firstMs = -1; // the first damage of the full-screen window
    double wholeMs = -1; // the whole screen damaged at least once
};

class Watcher {
public:
    explicit Watcher(const std::string& display)
    {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) fail("cannot open " + display);
        int error = 0;
        if (!XDamageQueryExtension(d_, &damageEvent_, &error)) fail("no X Damage extension");
        int major = 0, minor = 0;
        if (!XTestQueryExtension(d_, &error, &error, &major, &minor)) fail("no XTEST extension");
        root_ = DefaultRootWindow(d_);
        XSelectInput(d_, root_, SubstructureNotifyMask);
        XSync(d_, False);
    }
    ~Watcher() { XCloseDisplay(d_); }

    // Before a start: the screen as it stands counts as seen.
    void arm()
    {
        XSync(d_, False);
        drain();
        damage_ = XDamageCreate(d_, root_, XDamageReportRawRectangles);
        XSync(d_, False);
        drain();
        std::fill(covered_.begin(), covered_.end(), false);
        mapped_.clear();
        fullMapped_ = false;
        frame_ = {};
    }

    // Handles events until the program's window has been damaged whole
    // (or the time is up); times from startNs.
    Frame waitForFrame(long long startNs, double timeoutMs)
    {
        startNs_ = startNs;
        pumpUntil(startNs + static_cast<long long>(timeoutMs * 1e6), [this] { return frame_.wholeMs >= 0; });
        XDamageDestroy(d_, damage_);
        damage_ = 0;
        XSync(d_, False);
        return frame_;
    }

    // Handles events for that long, or until done says so.
    void pumpUntil(long long deadlineNs, const std::function<bool()>& done = {})
    {
        for (;;) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                handle(e);
            }
            if (done && done()) return;
            const long long left = deadlineNs - nowNs();
            if (left <= 0) return;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(left / 1000000 + 1, 20)));
        }
    }
    void pumpFor(double ms, const std::function<bool()>& done = {})
    {
        pumpUntil(nowNs() + static_cast<long long>(ms * 1e6), done);
    }

    // Pixels of the screen where a pattern counts: how many are clearly blue
    // (the navy of an enabled menu caption against grey, disabled, text).
    int bluePixels(int x, int y, int w, int h)
    {
        XImage* image = XGetImage(d_, root_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!image) return 0;
        int blue = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const unsigned long p = XGetPixel(image, col, row);
                const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                if (b >= 90 && b - r >= 60 && b - g >= 60) ++blue;
            }
        XDestroyImage(image);
        return blue;
    }

    // A pupil's click: the pointer moves there first, as a hand's does.
    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(d_, -1, x, y, CurrentTime);
        XFlush(d_);
    }
    void click(int x, int y)
    {
        moveTo(x, y);
        pumpFor(60);
        XTestFakeButtonEvent(d_, 1, True, CurrentTime);
        XFlush(d_);
        pumpFor(40);
        XTestFakeButtonEvent(d_, 1, False, CurrentTime);
        XFlush(d_);
    }

    // The last window mapped that does not cover the screen (a drop-down list).
    std::optional<XWindowAttributes> lastSmallWindow() const
    {
        if (mapped_.empty()) return std::nullopt;
        return mapped_.back();
    }
    void forgetWindows() { mapped_.clear(); }

private:
    static constexpr int kTile = 40;
    static constexpr int kTilesX = kWidth / kTile, kTilesY = kHeight / kTile;

    void drain()
    {
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
        }
    }

    void handle(const XEvent& e)
    {
        if (e.type == MapNotify) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d_, e.xmap.window, &a)) return;
            if (a.width >= kWidth - 8 && a.height >= kHeight - 8) fullMapped_ = true;
            else mapped_.push_back(a);
            return;
        }
        if (e.type != damageEvent_ + XDamageNotify || damage_ == 0) return;
        const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
        if (!fullMapped_) return;
        const long long at = nowNs();
        if (frame_.firstMs < 0) frame_.firstMs = msSince(startNs_, at);
        const int x0 = std::max(0, n.area.x / kTile), y0 = std::max(0, n.area.y / kTile);
        const int x1 = std::min(kTilesX, (n.area.x + n.area.width + kTile - 1) / kTile);
        const int y1 = std::min(kTilesY, (n.area.y + n.area.height + kTile - 1) / kTile);
        for (int ty = y0; ty < y1; ++ty)
            for (int tx = x0; tx < x1; ++tx) covered_[static_cast<std::size_t>(ty * kTilesX + tx)] = true;
        if (frame_.wholeMs < 0 && std::all_of(covered_.begin(), covered_.end(), [](bool c) { return c; }))
            frame_.wholeMs = msSince(startNs_, at);
    }

    Display* d_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    long long startNs_ = 0;
    Frame frame_;
    bool fullMapped_ = false;
    std::vector<XWindowAttributes> mapped_;
    std::array<bool, static_cast<std::size_t>(kTilesX * kTilesY)> covered_{};
};

// ---- the installation ---------------------------------------------------------------

TTestTask singleChoice(int t)
{
    TTestTask task;
    task.format = TTaskFormat::SingleChoice;
    task.text = cpText("Завдання " + std::to_string(t) + ": скільки буде " + std::to_string(t) + " + 1?");
    task.count = task.countLine = 4;
    for (int k = 1; k <= 4; ++k) task.variants[static_cast<std::size_t>(k)] = cpText(std::to_string(t + k));
    task.correct[1] = task.variants[1];
    task.items = 1;
    return task;
}

const char* const kEffects[] = {"Відрив", "Розчинення", "Жалюзі", "Нема", "В`їзд", "Падіння", "Поява", "Проявлення"};

// A copy of the sample installation with a set of its own holding the
// 60-task test, chosen in the appearance settings; a home folder whose
// cache is kept between the warm starts.
class Installation {
public:
    Installation()
    {
        root_ = fs::temp_directory_path() / ("sot-bench-startup-" + std::to_string(getpid()));
        fs::remove_all(root_);
        program_ = root_ / "school";
        fs::create_directories(program_);
        fs::copy(SOT_SAMPLE_SCHOOL, program_, fs::copy_options::recursive);
        const fs::path test = program_ / "Base_U" / kSet / kTest;
        fs::create_directories(test);
        std::vector<TTestTask> tasks;
        for (int t = 1; t <= 60; ++t) tasks.push_back(singleChoice(t));
        Random random(3);
        Text bytes;
        WriteProblem problem;
        if (!writeTestFile(cpText(kTest), tasks, random, &bytes, &problem) || !files::writeAtomic(test / "test.txt", bytes))
            fail("cannot write the 60-task test");
        TTestSettings settings = TTestSettings::defaults(60, 0);
        settings.personification = false;
        writeTestSettings(test, settings, 60);
        for (const char* folder : {"home", "user-cache", "state", "runtime"}) fs::create_directories(root_ / folder);
        fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        chooseEffect(kEffects[0]);
    }
    ~Installation()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A run ended by the benchmark leaves its journal beside the test, and
    // the next start would offer to carry it on: every start is a fresh one.
    void forgetRuns()
    {
        std::error_code ec;
        const fs::path test = program_ / "Base_U" / kSet / kTest;
        for (fs::directory_iterator it(test, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".jrn") fs::remove(it->path(), ec);
    }

    void chooseEffect(const char* effect)
    {
        AppearanceSettings a;
        a.testSet = cpText(kSet);
        a.effect = cpText(effect);
        if (!WriteAppearance(program_, a)) fail("cannot write the appearance settings");
    }

    const fs::path& program() const { return program_; }
    fs::path file(const std::string& name) const { return root_ / name; }

    // The look the installation keeps, as the last warm-up left it: put
    // back before each warm start, and gone before each cold one.
    void keepWarmLook()
    {
        std::error_code ec;
        fs::remove_all(root_ / "warm-look", ec);
        fs::copy(keptLooks(), root_ / "warm-look", fs::copy_options::recursive, ec);
    }
    void prepare(bool warm)
    {
        std::error_code ec;
        fs::remove_all(keptLooks(), ec);
        if (warm) fs::copy(root_ / "warm-look", keptLooks(), fs::copy_options::recursive, ec);
    }

    // The environment of a pupil's session on the benchmark's display.
    std::vector<std::string> environment(const std::string& display, const fs::path& heartbeat)
    {
        const fs::path cache = root_ / "user-cache";
        std::vector<std::string> env{"DISPLAY=" + display,
                                     "HOME=" + (root_ / "home").string(),
                                     "XDG_CACHE_HOME=" + cache.string(),
                                     "XDG_STATE_HOME=" + (root_ / "state").string(),
                                     "XDG_CONFIG_HOME=" + (root_ / "home" / ".config").string(),
                                     "XDG_DATA_HOME=" + (root_ / "home" / ".local/share").string(),
                                     "XDG_RUNTIME_DIR=" + (root_ / "runtime").string(),
                                     "LANG=C.UTF-8"};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (!heartbeat.empty()) env.push_back("SOT_HEARTBEAT=" + heartbeat.string());
        return env;
    }

private:
    fs::path keptLooks() const { return program_ / "Decor" / "cache"; }

    fs::path root_, program_;
};

// ---- the heartbeat ---------------------------------------------------------------

struct Gap {
    long long at = 0;  // its end
    double ms = 0;     // its length
    double cpuMs = 0;  // how long the window's thread ran in it
};

struct Beats {
    long long loopNs = 0;
    std::vector<Gap> gaps;
};

Beats readBeats(const fs::path& file)
{
    Beats beats;
    std::ifstream in(file);
    std::string word;
    while (in >> word) {
        if (word == "loop") in >> beats.loopNs;
        else if (word == "gap") {
            Gap g;
            in >> g.at >> g.ms >> g.cpuMs;
            beats.gaps.push_back(g);
        }
    }
    return beats;
}

// The longest gap that ended within [fromNs, toNs); with busy, the longest
// time the window's thread itself ran in one.
double longestGap(const Beats& beats, long long fromNs, long long toNs, bool busy = false)
{
    double longest = 0;
    for (const Gap& g : beats.gaps)
        if (g.at >= fromNs && g.at < toNs) longest = std::max(longest, busy ? g.cpuMs : g.ms);
    return longest;
}

// ---- the runs --------------------------------------------------------------------

std::string fromEnvironment(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

struct Programs {
    std::string sot = fromEnvironment("SOT_BENCH_PROGRAM", SOT_PROGRAM);
    std::string bare = SOT_BARE_WINDOW;
    fs::path log = fromEnvironment("SOT_BENCH_LOG", "");
};

enum class Kind { Bare, Warm, Cold };

struct Samples {
    std::vector<double> ms, peakMiB, wholeMs;
};

class Bench {
public:
    Bench() : watcher_(server_.name()) {}

    // A start timed to its first frame, ended right after.
    void firstFrame(Kind kind)
    {
        const std::vector<std::string> args{kind == Kind::Bare ? programs_.bare : programs_.sot};
        const auto env = installation_.environment(server_.name(), {});
        if (kind != Kind::Bare) installation_.prepare(kind == Kind::Warm);
        watcher_.arm();
        const long long start = nowNs();
        Child child = spawn(args, installation_.program(), env, log());
        const Frame frame = watcher_.waitForFrame(start, 20000);
        const double peak = end(child);
        if (frame.firstMs < 0) fail("no frame from " + args[0]);
        Samples& s = frames_[kind];
        s.ms.push_back(frame.firstMs);
        s.wholeMs.push_back(frame.wholeMs);
        s.peakMiB.push_back(peak);
    }

    // The untimed start that keeps the look of the effect in force.
    void warmUp()
    {
        Sequence ignored;
        startToMenu(false, ignored, false);
        installation_.keepWarmLook();
    }

    struct Sequence {
        double firstMs = 0, menuMs = 0;
        double sequenceTick = 0, openTick = 0, runTick = 0, peakMiB = 0;
        double busyTick = 0; // the longest the window's thread itself ran in one gap
    };

    // Start, menu lit, the test opened, its first task and the next: the
    // longest gap of each part and the peak memory of the whole.
    Sequence wholeStart(bool warm)
    {
        Sequence s;
        Child child = startToMenu(warm, s, true);
        const long long menu = nowNs();
        // The list under "Тест", then its first item (the set holds one test).
        watcher_.forgetWindows();
        watcher_.moveTo(captionX(), captionY());
        watcher_.pumpFor(150);
        watcher_.click(captionX(), captionY());
        watcher_.pumpFor(2000, [this] { return watcher_.lastSmallWindow().has_value(); });
        const auto list = watcher_.lastSmallWindow();
        if (!list) fail("the test list did not open");
        watcher_.pumpFor(300);
        const long long open = nowNs();
        watcher_.click(list->x + 40, list->y + list->height / 8);
        watcher_.pumpFor(2500);
        const long long run = nowNs();
        watcher_.click(okX(), okY());
        watcher_.pumpFor(2500);
        watcher_.click(skipX(), skipY());
        watcher_.pumpFor(2500);
        const long long last = nowNs();
        s.peakMiB = end(child);
        installation_.forgetRuns();
        const Beats beats = readBeats(heartbeat_);
        keepInLog(beats, {{"menu lit", menu}, {"test clicked", open}, {"OK clicked", run}, {"ended", last}});
        s.busyTick = longestGap(beats, 0, last, true);
        s.sequenceTick = longestGap(beats, 0, menu);
        s.openTick = longestGap(beats, open, run);
        s.runTick = longestGap(beats, run, last);
        return s;
    }

    // The bare window's heartbeat from its start to a second after its first frame.
    double bareTick()
    {
        heartbeat_ = installation_.file("heartbeat");
        std::error_code ec;
        fs::remove(heartbeat_, ec);
        const auto env = installation_.environment(server_.name(), heartbeat_);
        watcher_.arm();
        Child child = spawn({programs_.bare}, installation_.program(), env, log());
        watcher_.waitForFrame(nowNs(), 20000);
        watcher_.pumpFor(1000);
        end(child);
        return longestGap(readBeats(heartbeat_), 0, nowNs());
    }

    Installation& installation() { return installation_; }
    std::map<Kind, Samples>& frames() { return frames_; }

private:
    // With a log of its own, what each whole start did goes there too: its
    // steps and every gap of its heartbeat, on the same clock as the
    // program's own notes.
    void keepInLog(const Beats& beats, const std::vector<std::pair<const char*, long long>>& steps) const
    {
        if (programs_.log.empty()) return;
        std::ofstream out(programs_.log, std::ios::app);
        out << "bench loop " << beats.loopNs << "\n";
        for (const auto& [what, at] : steps) out << "bench step " << at << " " << what << "\n";
        for (const Gap& g : beats.gaps) out << "bench gap " << g.at << " " << g.ms << " " << g.cpuMs << "\n";
    }
    fs::path log() const { return programs_.log.empty() ? installation_.file("programs.log") : programs_.log; }

    // Design positions of the main window scaled to the screen.
    static int x(double design) { return static_cast<int>(design * kWidth / 800.0 + 0.5); }
    static int y(double design) { return static_cast<int>(design * kHeight / 600.0 + 0.5); }
    static int captionX() { return x(7) + 20; }
    static int captionY() { return y(1) + 12; }
    static int okX() { return x(442 + 38); }
    static int okY() { return y(306 + 30); }
    static int skipX() { return x(455 + 20); }
    static int skipY() { return y(172 + 10); }

    bool menuLit() { return watcher_.bluePixels(x(7), y(1), x(40), y(20)) >= 20; }

    Child startToMenu(bool warm, Sequence& s, bool beat)
    {
        heartbeat_ = beat ? installation_.file("heartbeat") : fs::path();
        // A program without the heartbeat leaves no gaps, not those of the run before.
        std::error_code ec;
        fs::remove(installation_.file("heartbeat"), ec);
        const auto env = installation_.environment(server_.name(), heartbeat_);
        installation_.prepare(warm);
        watcher_.arm();
        const long long start = nowNs();
        Child child = spawn({programs_.sot}, installation_.program(), env, log());
        s.firstMs = watcher_.waitForFrame(start, 20000).firstMs;
        watcher_.pumpFor(20000, [this] { return menuLit(); });
        if (!menuLit()) fail("the menu was not lit within 20 s");
        s.menuMs = msSince(start, nowNs());
        if (!beat) end(child);
        return child;
    }

    XServer server_;
    Watcher watcher_;
    Installation installation_;
    Programs programs_;
    fs::path heartbeat_;
    std::map<Kind, Samples> frames_;
};

// ---- reporting -----------------------------------------------------------------------

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(const std::vector<double>& v)
{
    if (v.empty()) return {};
    return {*std::min_element(v.begin(), v.end()), median(v), *std::max_element(v.begin(), v.end())};
}

// Each case's runs as repetitions of one benchmark: Google Benchmark's
// table then gives their min, median and max.
void registerSamples(const std::string& name, std::vector<double> ms, std::map<std::string, std::vector<double>> counters)
{
    if (ms.empty()) return;
    auto index = std::make_shared<std::size_t>(0);
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [ms, counters, index](benchmark::State& state) {
        const std::size_t k = (*index)++ % ms.size();
        for (auto _ : state) state.SetIterationTime(ms[k] / 1000.0);
        for (const auto& [counter, values] : counters) state.counters[counter] = values[k];
    });
    b->UseManualTime()->Iterations(1)->Repetitions(static_cast<int>(ms.size()))->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
    b->Unit(benchmark::kMillisecond);
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) r.push_back(b[k] > 0 ? a[k] / b[k] : 0);
    return r;
}

void printSpread(const char* what, const std::vector<double>& v, const char* unit)
{
    const Spread s = spreadOf(v);
    std::printf("  %-52s %8.2f %8.2f %8.2f %s\n", what, s.min, s.median, s.max, unit);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* roundsText = std::getenv("SOT_BENCH_ROUNDS");
    const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 15);
    Bench bench;
    std::printf("Measuring: %d interleaved rounds of first frames, then the whole start once per effect...\n", rounds);
    std::fflush(stdout);

    // The warm cache is filled once before the first warm start.
    bench.warmUp();
    const std::array<Kind, 3> kinds{Kind::Bare, Kind::Warm, Kind::Cold};
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 3; ++k) bench.firstFrame(kinds[static_cast<std::size_t>((r + k) % 3)]);

    std::vector<double> bareTicks;
    std::vector<Bench::Sequence> warm, cold;
    std::vector<double> warmTicks, coldTicks;
    std::map<std::string, std::vector<double>> warmCounters, coldCounters;
    const std::string only = fromEnvironment("SOT_BENCH_EFFECTS", "");
    for (const char* effect : kEffects) {
        if (!only.empty() && ("," + only + ",").find("," + std::string(effect) + ",") == std::string::npos) continue;
        bench.installation().chooseEffect(effect);
        bareTicks.push_back(bench.bareTick());
        bench.warmUp();
        for (bool isWarm : {true, false}) {
            const Bench::Sequence s = bench.wholeStart(isWarm);
            (isWarm ? warm : cold).push_back(s);
            auto& counters = isWarm ? warmCounters : coldCounters;
            (isWarm ? warmTicks : coldTicks).push_back(std::max({s.sequenceTick, s.openTick, s.runTick}));
            counters["sequence_ms"].push_back(s.sequenceTick);
            counters["open_test_ms"].push_back(s.openTick);
            counters["tasks_ms"].push_back(s.runTick);
            counters["menu_lit_ms"].push_back(s.menuMs);
            counters["peak_MiB"].push_back(s.peakMiB);
            counters["busy_ms"].push_back(s.busyTick);
            std::printf("  %-12s %s: longest tick %.1f ms (sequence %.1f, opening %.1f, tasks %.1f; the busiest gap "
                        "ran %.1f ms on the thread), menu lit at %.0f ms, peak %.1f MiB\n",
                        effect, isWarm ? "warm" : "cold", std::max({s.sequenceTick, s.openTick, s.runTick}),
                        s.sequenceTick, s.openTick, s.runTick, s.busyTick, s.menuMs, s.peakMiB);
            std::fflush(stdout);
        }
        }

    auto& frames = bench.frames();
    registerSamples("FirstFrame/bare_window", frames[Kind::Bare].ms, {{"peak_MiB", frames[Kind::Bare].peakMiB}});
    registerSamples("FirstFrame/sot_warm", frames[Kind::Warm].ms, {{"peak_MiB", frames[Kind::Warm].peakMiB}});
    registerSamples("FirstFrame/sot_first_start", frames[Kind::Cold].ms, {{"peak_MiB", frames[Kind::Cold].peakMiB}});
    registerSamples("LongestTick/bare_window", bareTicks, {});
    registerSamples("LongestTick/sot_warm", warmTicks, warmCounters);
    registerSamples("LongestTick/sot_first_start", coldTicks, coldCounters);
    // Google Benchmark names a case by its repetitions.
    const auto named = [](const std::string& name, std::size_t runs) {
        return name + "/iterations:1/repeats:" + std::to_string(runs) + "/manual_time";
    };
    const std::size_t n = frames[Kind::Bare].ms.size(), e = bareTicks.size();
    RatioReporter reporter({{named("FirstFrame/sot_warm", n), named("FirstFrame/bare_window", n)},
                            {named("FirstFrame/sot_first_start", n), named("FirstFrame/bare_window", n)},
                            {named("LongestTick/sot_warm", e), named("LongestTick/bare_window", e)},
                            {named("LongestTick/sot_first_start", e), named("LongestTick/bare_window", e)}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nside by side (each round's runs against each other)   %8s %8s %8s\n", "min", "median", "max");
    printSpread("first frame, bare window", frames[Kind::Bare].ms, "ms");
    printSpread("first frame, warm", frames[Kind::Warm].ms, "ms");
    printSpread("first frame, first start", frames[Kind::Cold].ms, "ms");
    printSpread("whole screen damaged, bare window", frames[Kind::Bare].wholeMs, "ms");
    printSpread("whole screen damaged, warm", frames[Kind::Warm].wholeMs, "ms");
    printSpread("whole screen damaged, first start", frames[Kind::Cold].wholeMs, "ms");
    printSpread("first frame warm / bare, per round", ratios(frames[Kind::Warm].ms, frames[Kind::Bare].ms), "x");
    printSpread("first frame first start / bare, per round", ratios(frames[Kind::Cold].ms, frames[Kind::Bare].ms), "x");
    printSpread("peak memory at the first frame, bare window", frames[Kind::Bare].peakMiB, "MiB");
    printSpread("longest tick, bare window (start + 1 s)", bareTicks, "ms");
    printSpread("longest tick, warm, start to the next task", warmTicks, "ms");
    printSpread("longest tick, first start, start to the next task", coldTicks, "ms");
    printSpread("  the busiest gap, on the thread, warm", warmCounters["busy_ms"], "ms");
    printSpread("  the busiest gap, on the thread, first start", coldCounters["busy_ms"], "ms");
    printSpread("peak memory, warm, whole start", warmCounters["peak_MiB"], "MiB");
    printSpread("peak memory, first start, whole start", coldCounters["peak_MiB"], "MiB");
    return 0;
}
