// Jobs run in a child process, for faults that must not reach the test
// program itself: a file-size limit, a kill in the middle of a write.
#pragma once
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

// Runs job in a child whose files cannot grow beyond limit bytes; a write
// past it fails instead of ending the child. Returns the child's exit
// status, or -1 when it did not exit by itself.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& job);

// Starts job in a child and returns its process id; the child exits with
// the job's status.
pid_t startChild(const std::function<int()>& job);

// Waits for the child; its exit status, or -(signal) when a signal ended it.
int waitChild(pid_t child);
