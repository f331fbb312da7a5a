// The lock steps of an X11 session, in the order they are applied: the
// window above every other, screen saving and blanking off, the server's own
// key actions (terminal switching, server kill) off, the keyboard grabbed.
// Only the screen saver and the server keys outlive the process; the window
// state and the grab end with our connection.
#pragma once
#include "platform/desktop_lock.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

struct X11LockWindows {
    unsigned long main = 0;     // takes the keyboard; above every other
    unsigned long backdrop = 0; // 0: none; else above as well, covering the screen
    bool mainFullScreen = false;
};

// The steps for the windows of the connection `display`; with no display
// (another window system, no X server) every step reports itself
// unavailable, so the lock says which steps it skipped.
LockSteps x11LockSteps(Display* display, X11LockWindows windows);

// The steps able to put back what an earlier process saved: they need no
// window and open no grab.
LockSteps x11RecoverySteps(Display* display);

// Opens its own connection to the display of $DISPLAY and puts back what
// the state file lists (the start after a crash, `sot --unlock`, the guardian).
bool x11Recover(const std::filesystem::path& stateFile, const DesktopLock::Notice& notice);

// The session's wallpaper as the root window's background picture, when a
// desktop set it (_XROOTPMAP_ID); empty otherwise.
class QImage;
QImage x11Wallpaper(Display* display);

// Runs a program by its argument list (no shell), waits for it and returns
// its exit status; -1 when it could not be started.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Starts a program by its argument list and returns at once; the result
// gives its exit status once it has ended (-1: it could not be started).
// A program still running when this process dies is killed with it, so
// that nothing it does can come after what a watcher puts back.
std::future<int> startProgram(const std::vector<std::string>& argv);
// The same for programs each reading what the one before it writes; the
// result is the first status that is not 0, or 0.
std::future<int> startPipeline(const std::vector<std::vector<std::string>>& commands);

// The keymap tools of the server-keys step: the one that names the keymap
// of a set of options (and loads it by them), and the compiler that loads a
// keymap it is given. Others stand in for them in tests.
struct KeymapTools {
    std::string rules = "setxkbmap";
    std::string compiler = "xkbcomp";
};

// The step that takes the server's key actions off the keymap. The options
// in force are read from the root window, where the tools keep them; the
// new keymap is compiled on the side and loaded without the window waiting
// for it: reverting does, before it puts the old options back.
std::unique_ptr<LockStep> serverKeysStep(Display* display, KeymapTools tools = {});
