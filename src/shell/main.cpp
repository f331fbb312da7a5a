// The program: it finds its program folder (see platform/program_folder.h),
// shows the main window and runs the one event loop until the clean exit.
//   sot [--folder DIR] | --unlock | --help | --version
#include "content/installation_settings.h"
#include "platform/desktop_lock.h"
#include "platform/lock_guardian.h"
#include "platform/picture_cache.h"
#include "platform/picture_memory.h"
#include "platform/program_folder.h"
#include "platform/x11_lock_steps.h"
#include "session/program.h"
#include "shell/program_icon.h"
#include "shell/shell.h"

#include <QApplication>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

void sayOnStderr(const std::string& notice) { std::fprintf(stderr, "sot: %s\n", notice.c_str()); }

constexpr const char* kUsage = "usage: sot [--folder DIR] | --unlock | --help | --version\n"
                               "  --folder DIR  the program folder (test base, appearance, results),\n"
                               "                e.g. a school's shared folder; without it the current\n"
                               "                folder when it holds Base_U, else ~/.local/share/sot\n"
                               "  --unlock      put the desktop session back as it was before a locked\n"
                               "                program was killed (screen saver, server keys)\n"
                               "  --help        print this help\n"
                               "  --version     print the program's version\n"
                               "The toolkit's own options (-platform NAME, -display X, -style NAME, ...)\n"
                               "are passed on to it.\n";

enum class Action { Run, Help, Version, Unlock, Guardian, Wrong };

struct Options {
    Action action = Action::Run;
    std::optional<std::filesystem::path> folder;
    std::filesystem::path guardianState;
    std::vector<std::string> qtOptions; // the toolkit's own, passed on as given
};

// The toolkit's own options (a platform, a display, a style) keep working as
// they do for every Qt program; anything else is ours to answer.
int qtOptionArguments(const std::string& a)
{
    static const char* const withValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                            "-display",  "-geometry",           "-qwindowgeometry", "-qwindowtitle",
                                            "-qwindowicon", "-style",           "-stylesheet",    "-session",
                                            "-name",     "-title",              "-fontengine"};
    static const char* const alone[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};
    for (const char* o : withValue)
        if (a == o || a == std::string("-") + o) return 2;
    for (const char* o : alone)
        if (a == o || a == std::string("-") + o) return 1;
    return 0;
}

// Read before Qt starts, so that a wrong option, --help and --version are
// answered without a screen.
Options parseOptions(int argc, char** argv)
{
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--lock-guardian") {
        options.action = Action::Guardian;
        options.guardianState = args[1];
        return options;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            Options help;
            help.action = Action::Help;
            return help;
        }
        if (a == "--version") options.action = Action::Version;
        else if (a == "--unlock" && args.size() == 1) options.action = Action::Unlock;
        else if (a == "--folder" && i + 1 < args.size()) options.folder = args[++i];
        else if (const int n = qtOptionArguments(a); n > 0 && i + n <= args.size()) {
            options.qtOptions.insert(options.qtOptions.end(), args.begin() + i, args.begin() + i + n);
            i += n - 1;
        } else options.action = Action::Wrong;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails, and the writers cut their
    // file back, instead of the program ending in the middle of a group.
    std::signal(SIGXFSZ, SIG_IGN);
    const Options parsed = parseOptions(argc, argv);
    switch (parsed.action) {
    // The lock's watcher, started by a locked program, and the teacher's way
    // to put a session back by hand after the program was killed.
    case Action::Guardian:
        return runLockGuardian(parsed.guardianState);
    case Action::Unlock: {
        const bool found = x11Recover(sessionLockStateFile(), sayOnStderr);
        std::fprintf(stderr, found ? "sot: the session is as it was before the lock\n" : "sot: nothing to put back\n");
        return 0;
    }
    case Action::Help:
        std::fputs(kUsage, stdout);
        return 0;
    case Action::Version:
        std::printf("sot (Система обробки тестів) %s\n", SOT_VERSION);
        return 0;
    case Action::Wrong:
        std::fputs(kUsage, stderr);
        return 2;
    case Action::Run:
        break;
    }
    // A lock an earlier program could not revert (a power cut) is put back first.
    x11Recover(sessionLockStateFile(), sayOnStderr);
    returnLargePicturesToTheSystem();
    // Qt sees only its own options; ours were read above.
    std::vector<std::string> qtArgs{argv[0]};
    qtArgs.insert(qtArgs.end(), parsed.qtOptions.begin(), parsed.qtOptions.end());
    std::vector<char*> qtArgv;
    for (std::string& a : qtArgs) qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgs.size());
    QApplication app(qtArgc, qtArgv.data());
    // The window's class (WM_CLASS "sot") and, on Wayland, its application
    // id name the desktop entry, whose icon the desktop then shows; the
    // window carries the icon itself as well.
    QCoreApplication::setApplicationName(QStringLiteral("sot"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ua.school.sot"));
    QApplication::setWindowIcon(programIcon());
    std::error_code ec;
    ProgramFolderPlaces places;
    places.folderOption = parsed.folder;
    places.workingFolder = std::filesystem::current_path(ec);
    places.userFolder = userProgramFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    places.sampleFolders = sampleFoldersFor(QCoreApplication::applicationDirPath().toStdString());
    const ProgramFolderChoice choice = chooseProgramFolder(places);
    if (!choice.message.empty()) std::fprintf(stderr, "%s\n", choice.message.c_str());
    if (!choice.usable) return 2;

    auto program = std::make_unique<Program>();
    program->random.seedFromClock();
    program->programFolder = choice.folder;
    program->installation = InstallationSettings::load(program->programFolder);
    ShellOptions options;
    options.lockDown = true;
    options.executable = QCoreApplication::applicationFilePath().toStdString();
    options.shippedPictures = shippedPictureFoldersFor(QCoreApplication::applicationDirPath().toStdString());
    // Earlier versions kept the pictures in every user's cache; they now
    // come with the installation and the program folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) forgetUserPictureCache(std::filesystem::path(cache.toStdString()) / "sot");
    Shell shell(*program, options);
    QObject::connect(&shell, &Shell::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    shell.show();
    return app.exec();
}
