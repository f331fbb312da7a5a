// The program: it finds its program folder (see platform/program_folder.h),
// shows the main window and runs the one event loop until the clean exit.
//   sot [--folder DIR] | --unlock
#include "content/installation_settings.h"
#include "platform/desktop_lock.h"
#include "platform/lock_guardian.h"
#include "platform/picture_memory.h"
#include "platform/program_folder.h"
#include "platform/ui_heartbeat.h"
#include "platform/x11_lock_steps.h"
#include "session/program.h"
#include "shell/shell.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void sayOnStderr(const std::string& notice) { std::fprintf(stderr, "sot: %s\n", notice.c_str()); }

constexpr const char* kUsage = "usage: sot [--folder DIR] | --unlock\n"
                               "  --folder DIR  the program folder (test base, appearance, results),\n"
                               "                e.g. a school's shared folder; without it the current\n"
                               "                folder when it holds Base_U, else ~/.local/share/sot\n"
                               "  --unlock      put the desktop session back as it was before a locked\n"
                               "                program was killed (screen saver, server keys)\n";

struct Options {
    std::optional<std::filesystem::path> folder;
    bool valid = true;
};

Options parseOptions(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--folder" && i + 1 < args.size()) options.folder = args[++i].toStdString();
        else options.valid = false;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails, and the writers cut their
    // file back, instead of the program ending in the middle of a group.
    std::signal(SIGXFSZ, SIG_IGN);
    // The lock's watcher, started by a locked program, and the teacher's way
    // to put a session back by hand after the program was killed.
    if (argc == 3 && std::strcmp(argv[1], "--lock-guardian") == 0) return runLockGuardian(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--unlock") == 0) {
        const bool found = x11Recover(sessionLockStateFile(), sayOnStderr);
        std::fprintf(stderr, found ? "sot: the session is as it was before the lock\n" : "sot: nothing to put back\n");
        return 0;
    }
    // Asked for from a terminal, possibly one without a screen.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // A lock an earlier program could not revert (a power cut) is put back first.
    x11Recover(sessionLockStateFile(), sayOnStderr);
    returnLargePicturesToTheSystem();
    QApplication app(argc, argv);
    const auto heartbeat = UiHeartbeat::fromEnvironment();
    const Options parsed = parseOptions(app.arguments());
    if (!parsed.valid) {
        std::fputs(kUsage, stderr);
        return 2;
    }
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
    Shell shell(*program, options);
    QObject::connect(&shell, &Shell::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    shell.show();
    return app.exec();
}
