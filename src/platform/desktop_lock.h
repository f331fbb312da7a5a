// Keeping the pupil inside the program: a list of lock steps, each an apply
// with its own revert, applied in order and reverted in reverse order exactly
// once. A step that changes something outside the process (a setting of the
// display server that outlives us) first writes what it will change to a
// small state file, so that whatever ends the program (a crash, a kill, a
// power cut) the next start, or `sot --unlock`, can put it back.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LockStep {
public:
    virtual ~LockStep() = default;
    // A short name, also the step's key in the state file.
    virtual std::string name() const = 0;
    // What must be put back should the program die with the step applied,
    // read just before applying; nothing when the system undoes the step by
    // itself once the process is gone (a keyboard grab, a window's flags).
    virtual std::optional<std::string> savedState() = 0;
    // False when the step cannot be applied here (another window system,
    // a desktop that refuses); nothing is left changed then.
    virtual bool apply() = 0;
    virtual void revert() = 0;
    // The revert of an earlier process, from what it saved.
    virtual void restore(const std::string& saved) = 0;
    // The lock is on and the window system may have taken a part back
    // (a pop-up ends a grab): apply again what must hold.
    virtual void refresh() {}
};

using LockSteps = std::vector<std::unique_ptr<LockStep>>;

// The state file: one line per applied step that saved something,
// "name<TAB>state". Written whole each time (atomic replace).
struct LockStateEntry {
    std::string step;
    std::string state;
};
std::vector<LockStateEntry> readLockState(const std::filesystem::path& file);
bool writeLockState(const std::filesystem::path& file, const std::vector<LockStateEntry>& entries);

// Where the state file of this user's session lies: the XDG state folder,
// one file per display, so that two sessions of one user do not meet.
std::filesystem::path lockStateFile(const std::string& display);
// The state file of the display this process runs on ($DISPLAY).
std::filesystem::path sessionLockStateFile();

// Where the program runs, as far as its lock is concerned: an X11 session
// (the lock holds), an ordinary Wayland desktop (no client may keep itself
// above the others or take the keyboard: the desktop cannot be locked), or
// the exam session, whose compositor shows this program alone.
enum class LockSession { X11, WaylandDesktop, ExamSession };

// From the session's values: $SOT_EXAM_SESSION (set by the exam session's
// start), $WAYLAND_DISPLAY and $XDG_SESSION_TYPE; null when unset.
LockSession lockSessionOf(const char* examSession, const char* waylandDisplay, const char* sessionType);
LockSession currentLockSession();

// What the program tells the teacher once on a Wayland desktop (UTF-8).
std::string waylandLockNotice();

class DesktopLock {
public:
    // Told once per step that could not be applied, and for failures of the
    // state file; the program writes it on stderr.
    using Notice = std::function<void(const std::string&)>;

    DesktopLock(LockSteps steps, std::filesystem::path stateFile, Notice notice);
    ~DesktopLock();
    DesktopLock(const DesktopLock&) = delete;
    DesktopLock& operator=(const DesktopLock&) = delete;

    // Applies every step in order; a second call does nothing.
    void engage();
    // Reverts the applied steps in reverse order, then removes the state
    // file; a second call does nothing, and after it engage does nothing.
    void release();
    // Asks the applied steps to re-establish themselves.
    void refresh();
    bool engaged() const { return engaged_; }
    bool released() const { return released_; }
    const std::vector<std::string>& applied() const { return appliedNames_; }

    // Puts back what a process that did not release its lock left in the
    // state file, newest first, and removes the file. The steps are only
    // asked to restore; nothing is applied. True when there was something.
    static bool recover(const std::filesystem::path& stateFile, const LockSteps& steps, const Notice& notice);

private:
    LockSteps steps_;
    std::filesystem::path stateFile_;
    Notice notice_;
    std::vector<LockStep*> applied_;
    std::vector<std::string> appliedNames_;
    std::vector<LockStateEntry> saved_;
    bool engaged_ = false;
    bool released_ = false;
};
