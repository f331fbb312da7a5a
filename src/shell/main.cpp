// The program: started in the program folder (the current folder), it shows
// the main window and runs the one event loop until the clean exit.
#include "content/installation_settings.h"
#include "platform/desktop_lock.h"
#include "platform/lock_guardian.h"
#include "platform/program_folder.h"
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

std::filesystem::path sessionLockFile()
{
    const char* display = std::getenv("DISPLAY");
    return lockStateFile(display ? display : "");
}

void sayOnStderr(const std::string& notice) { std::fprintf(stderr, "sot: %s\n", notice.c_str()); }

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
        const bool found = x11Recover(sessionLockFile(), sayOnStderr);
        std::fprintf(stderr, found ? "sot: the session is as it was before the lock\n" : "sot: nothing to put back\n");
        return 0;
    }
    // A lock an earlier program could not revert (a power cut) is put back first.
    x11Recover(sessionLockFile(), sayOnStderr);
    QApplication app(argc, argv);
    auto program = std::make_unique<Program>();
    program->random.seedFromClock();
    program->programFolder = programFolderAtStartup();
    program->installation = InstallationSettings::load(program->programFolder);
    ShellOptions options;
    options.lockDown = true;
    options.executable = QCoreApplication::applicationFilePath().toStdString();
    Shell shell(*program, options);
    QObject::connect(&shell, &Shell::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    shell.show();
    return app.exec();
}
