/*
 * Joins two processes by a pipe that never carries data. The starter gives the read end to the
 * spawned watcher as standard input and keeps the write end; the system closes that end when the
 * process goes, and the watcher's blocked read then returns and recovery runs.
 */
#include "platform/lock_guardian.h"
#include "platform/x11_lock_steps.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

bool startLockGuardian(const std::filesystem::path& executable, const std::filesystem::path& stateFile)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate loses the close-on-exec flag, so the watcher inherits the read end alone. Had
    // it the write end too, its own read would never meet end of file.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const std::string exe = executable.string(), file = stateFile.string();
    char* args[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("--lock-guardian"), const_cast<char*>(file.c_str()),
                    nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, &attr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        return false;
    }
    // The write end stays open, unused, until this process ends; it is
    // closed on exec so that no program we start keeps the watcher waiting.
    return true;
}

int runLockGuardian(const std::filesystem::path& stateFile)
{
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(s, SIG_IGN);
    char byte;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        // Zero is end of file. An interrupted read is tried again, while another error ends the
        // wait as well.
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    x11Recover(stateFile, [](const std::string& n) { std::fprintf(stderr, "sot: %s\n", n.c_str()); });
    return 0;
}
