// The program: started in the program folder (the current folder), it shows
// the main window and runs the one event loop until the clean exit.
#include "content/installation_settings.h"
#include "platform/program_folder.h"
#include "session/program.h"
#include "shell/shell.h"

#include <QApplication>

#include <csignal>
#include <memory>

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails, and the writers cut their
    // file back, instead of the program ending in the middle of a group.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    auto program = std::make_unique<Program>();
    program->random.seedFromClock();
    program->programFolder = programFolderAtStartup();
    program->installation = InstallationSettings::load(program->programFolder);
    Shell shell(*program);
    QObject::connect(&shell, &Shell::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    shell.show();
    return app.exec();
}
