// A small watcher beside a locked program: it waits for its pipe from the
// program to close, which happens however the program ends (a clean exit, a
// crash, SIGKILL), and then puts back what the lock's state file still
// lists. After a clean exit the file is gone and the watcher just ends.
#pragma once
#include <filesystem>

// Starts `executable --lock-guardian STATE_FILE` in a session of its own,
// deaf to the terminal's signals; false when it could not be started (the
// next start, or `sot --unlock`, then puts things back).
bool startLockGuardian(const std::filesystem::path& executable, const std::filesystem::path& stateFile);

// The watcher's side, run by main: blocks until standard input closes.
int runLockGuardian(const std::filesystem::path& stateFile);
