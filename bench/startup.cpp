// Start-up of the program at 1920 x 1080 offscreen: from the moment the
// process is started to the first painted frame of the main window with the
// start sequence running, against a bare QApplication that shows an empty
// frameless window of the same size and stops at its first paint. Each
// measurement is a fresh process (this program started again in a child
// role), so libraries, fonts and pictures are loaded every time. Beside it
// the peak memory of each process, and the resident memory once a 60-task
// test has been opened through the menu. Last, the longest single tick of
// the user-interface thread (one event handled, whatever it does) over the
// whole start sequence and over the opening of a test, against the longest
// tick of the bare window up to its first paint: a tick over 8 ms misses a
// frame at 60 Hz.
#include "ratio_report.h"

#include "content/installation_settings.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"
#include "platform/picture_memory.h"
#include "session/program.h"
#include "views/caption_label.h"
#include "shell/drop_down_window.h"
#include "shell/main_window.h"
#include "shell/shell.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
const char* const kSet = "Набір";

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the child roles ----------------------------------------------------------

void report(long long startNs)
{
    std::printf("%.3f\n", (nowNs() - startNs) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

class BareWindow : public QWidget {
public:
    explicit BareWindow(long long startNs) : startNs_(startNs)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, kWidth, kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        // The frame is done once the paint has been handed over.
        QTimer::singleShot(0, [this] { report(startNs_); });
    }

private:
    long long startNs_;
};

int bareChild(int argc, char** argv, long long startNs)
{
    QApplication app(argc, argv);
    BareWindow window(startNs);
    window.show();
    return app.exec();
}

// Times every event the loop hands out (not the events sent from inside one).
class TickWatch : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_++ > 0) {
            const bool done = QApplication::notify(receiver, event);
            --depth_;
            return done;
        }
        const long long from = nowNs();
        const int type = event->type();
        const char* name = receiver->metaObject()->className();
        const bool done = QApplication::notify(receiver, event);
        const long long took = nowNs() - from;
        // Run by hand, a child names its long ticks on stderr.
        if (took > 8'000'000)
            std::fprintf(stderr, "tick %.1f ms: event %d to %s\n", took / 1e6, type, name);
        longestNs_ = std::max(longestNs_, took);
        --depth_;
        return done;
    }

    double longestMs() const { return longestNs_ / 1e6; }
    void restart() { longestNs_ = 0; }

private:
    int depth_ = 0;
    long long longestNs_ = 0;
};

void reportLongest(const TickWatch& app)
{
    std::printf("%.3f\n", app.longestMs());
    std::fflush(stdout);
    std::_Exit(0);
}

class BareTicksWindow : public QWidget {
public:
    explicit BareTicksWindow(const TickWatch& app) : app_(app)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, kWidth, kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        QTimer::singleShot(0, [this] { reportLongest(app_); });
    }

private:
    const TickWatch& app_;
};

int bareTicksChild(int argc, char** argv)
{
    TickWatch app(argc, argv);
    BareTicksWindow window(app);
    window.show();
    return app.exec();
}

std::unique_ptr<Program> newProgram()
{
    auto program = std::make_unique<Program>();
    program->random.seedFromClock();
    program->programFolder = fs::current_path();
    program->installation = InstallationSettings::load(program->programFolder);
    return program;
}

int programChild(int argc, char** argv, long long startNs)
{
    returnLargePicturesToTheSystem();
    QApplication app(argc, argv);
    auto program = newProgram();
    Shell shell(*program);
    QObject::connect(&shell.mainWindow(), &TForm1::painted, [startNs] {
        QTimer::singleShot(0, [startNs] { report(startNs); });
    });
    shell.show();
    return app.exec();
}

long long statusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    return 0;
}

void send(QWidget* w, QEvent::Type type)
{
    const QPoint at = w->rect().center();
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Opens the 60-task test as a pupil does, once the start sequence has lit
// "Тест", and prints the resident and peak memory.
int openChild(int argc, char** argv)
{
    returnLargePicturesToTheSystem();
    QApplication app(argc, argv);
    auto program = newProgram();
    Shell shell(*program);
    shell.show();
    QTimer poll;
    int phase = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CaptionLabel* test = shell.mainWindow().caption(MenuCaption::Test);
        if (phase == 0 && test->state() == CaptionState::Enabled) {
            send(test, QEvent::MouseMove);
            send(test, QEvent::MouseButtonPress);
            send(test, QEvent::MouseButtonRelease);
            if (QLabel* item = shell.dropDown().itemLabel(QString::fromUtf8("Тест 60"))) {
                send(item, QEvent::MouseMove);
                send(item, QEvent::MouseButtonRelease);
                phase = 1;
            }
        } else if (phase == 1 && program->testOpen() && program->run.okLit()) {
            phase = 2;
            QTimer::singleShot(300, [] {
                std::printf("%lld %lld\n", statusKiB("VmRSS:"), statusKiB("VmHWM:"));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
    });
    poll.start(10);
    return app.exec();
}

// The start sequence up to its idle blink, then the 60-task test opened as
// in openChild; prints the longest tick of each part.
int ticksChild(int argc, char** argv)
{
    returnLargePicturesToTheSystem();
    TickWatch app(argc, argv);
    auto program = newProgram();
    Shell shell(*program);
    shell.show();
    QTimer poll;
    int phase = 0;
    double sequenceMs = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CaptionLabel* test = shell.mainWindow().caption(MenuCaption::Test);
        if (phase == 0 && test->state() == CaptionState::Enabled) {
            phase = 1;
            // On past the timer's slowing into the first blinks.
            QTimer::singleShot(1000, [&] {
                sequenceMs = app.longestMs();
                app.restart();
                phase = 2;
            });
        } else if (phase == 2) {
            // The list opens with one click and the test with the next,
            // each in its own event as the pupil's clicks come.
            send(test, QEvent::MouseMove);
            send(test, QEvent::MouseButtonPress);
            send(test, QEvent::MouseButtonRelease);
            phase = 3;
        } else if (phase == 3) {
            if (QLabel* item = shell.dropDown().itemLabel(QString::fromUtf8("Тест 60"))) {
                send(item, QEvent::MouseMove);
                send(item, QEvent::MouseButtonRelease);
                phase = 4;
            }
        } else if (phase == 4 && program->testOpen() && program->run.okLit()) {
            phase = 5;
            QTimer::singleShot(300, [&] {
                std::printf("%.3f %.3f\n", sequenceMs, app.longestMs());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
    });
    poll.start(10);
    return app.exec();
}

// ---- the installation and the children ------------------------------------------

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

void installTest(const fs::path& program, const std::string& name, int n)
{
    const fs::path folder = program / "Base_U" / kSet / name;
    fs::create_directories(folder);
    std::vector<TTestTask> tasks;
    for (int t = 1; t <= n; ++t) tasks.push_back(singleChoice(t));
    Random random(3);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(cpText(name), tasks, random, &bytes, &problem) || !files::writeAtomic(folder / "test.txt", bytes))
        std::abort();
    TTestSettings settings = TTestSettings::defaults(n, 0);
    settings.personification = false;
    writeTestSettings(folder, settings, n);
}

struct Installation {
    fs::path folder;
    fs::path screenConfig;

    Installation()
    {
        folder = fs::temp_directory_path() / ("sot-bench-startup-" + std::to_string(getpid()));
        fs::create_directories(folder);
        installTest(folder, "Тест 1", 1);
        installTest(folder, "Тест 60", 60);
        screenConfig = folder / "screen.json";
        std::ofstream(screenConfig) << "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": " << kWidth
                                    << ", \"height\": " << kHeight
                                    << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
        const std::string platform = "offscreen:configfile=" + screenConfig.string();
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    ~Installation()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Installation& installation()
{
    static Installation kInstallation;
    return kInstallation;
}

struct ChildRun {
    std::string output;
    double peakMiB = 0;
};

ChildRun runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    static std::string self = fs::read_symlink("/proc/self/exe").string();
    argv.push_back(self.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The child starts in the installation: the program folder is the current folder.
    const fs::path here = fs::current_path();
    fs::current_path(installation().folder);
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    ChildRun run;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

// Each iteration a fresh child in the role, timed from its start to its
// first frame, with the peak memory of the last one.
void firstFrame(benchmark::State& state, const char* role)
{
    installation();
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild({role, std::to_string(nowNs())});
        peak = run.peakMiB;
        state.SetIterationTime(std::atof(run.output.c_str()) / 1000);
    }
    state.counters["peak_MiB"] = peak;
}

void BM_BareWindowFirstPaint(benchmark::State& state) { firstFrame(state, "--bare"); }
BENCHMARK(BM_BareWindowFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ProgramFirstFrame(benchmark::State& state) { firstFrame(state, "--program"); }
BENCHMARK(BM_ProgramFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Open60TaskTest(benchmark::State& state)
{
    installation();
    long long rss = 0, hwm = 0;
    for (auto _ : state) {
        const ChildRun run = runChild({"--open60"});
        std::sscanf(run.output.c_str(), "%lld %lld", &rss, &hwm);
    }
    state.counters["rss_MiB"] = static_cast<double>(rss) / 1024.0;
    state.counters["peak_MiB"] = static_cast<double>(hwm) / 1024.0;
}
BENCHMARK(BM_Open60TaskTest)->Iterations(1)->Unit(benchmark::kMillisecond);

// The time of each iteration is the longest tick; the counters keep the
// longest of all iterations.
void BM_BareWindowLongestTick(benchmark::State& state)
{
    installation();
    double longest = 0;
    for (auto _ : state) {
        const double ms = std::atof(runChild({"--bare-ticks"}).output.c_str());
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_BareWindowLongestTick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartSequenceLongestTick(benchmark::State& state)
{
    installation();
    double sequence = 0, opening = 0;
    for (auto _ : state) {
        double s = 0, o = 0;
        std::sscanf(runChild({"--ticks"}).output.c_str(), "%lf %lf", &s, &o);
        sequence = std::max(sequence, s);
        opening = std::max(opening, o);
        state.SetIterationTime(std::max(s, o) / 1000);
    }
    state.counters["sequence_ms"] = sequence;
    state.counters["open_test_ms"] = opening;
}
BENCHMARK(BM_StartSequenceLongestTick)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0) return bareChild(argc, argv, std::atoll(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "--program") == 0) return programChild(argc, argv, std::atoll(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "--open60") == 0) return openChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--bare-ticks") == 0) return bareTicksChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--ticks") == 0) return ticksChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_ProgramFirstFrame/iterations:20/manual_time", "BM_BareWindowFirstPaint/iterations:20/manual_time"},
        {"BM_StartSequenceLongestTick/iterations:3/manual_time", "BM_BareWindowLongestTick/iterations:5/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
