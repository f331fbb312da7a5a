/*
 * Forks a child for a job and folds its end into one int: 0 or more for an exit, negative for a
 * signal, such as -9 for SIGKILL.
 */
#include "support/child_process.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

pid_t startChild(const std::function<int()>& job)
{
    const pid_t child = ::fork();
    // _exit skips the exit handlers and unflushed stream buffers inherited from the parent, which
    // would otherwise take effect twice.
    if (child == 0) ::_exit(job());
    return child;
}

int waitChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

int withFileSizeLimit(rlim_t limit, const std::function<int()>& job)
{
    const int status = waitChild(startChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        return job();
    }));
    return status < 0 ? -1 : status;
}
