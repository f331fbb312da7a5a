/*
 * Applies a list of lock steps in order and keeps on disk the record needed to undo them from
 * another process. engage() records a step's saved state before applying it, release() reverts the
 * applied steps and deletes the record, and recover() feeds a record left behind to each step's
 * restore(). The two functions at the top read and write that record as plain text. Two flags make
 * the lock one-way: it goes on once, comes off once and cannot be engaged again.
 */
#include "platform/desktop_lock.h"
#include "core/files.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

std::vector<LockStateEntry> readLockState(const std::filesystem::path& file)
{
    std::vector<LockStateEntry> entries;
    const auto bytes = files::read(file, {.maxBytes = 64 * 1024, .followLink = false});
    // A read that yields nothing gives the same empty list as an empty file, so callers cannot
    // tell the two apart.
    if (!bytes) return entries;
    std::size_t at = 0;
    while (at < bytes->size()) {
        std::size_t end = bytes->find('\n', at);
        // A last line without its newline runs to the end of the bytes; at then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos) end = bytes->size();
        const std::string line = bytes->substr(at, end - at);
        const std::size_t tab = line.find('\t');
        // Only the first tab splits, so a state may hold tabs itself: "a<TAB>b<TAB>c" gives step
        // "a" and state "b<TAB>c". A line without a tab, or with nothing before it, is dropped.
        if (tab != std::string::npos && tab > 0) entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
        at = end + 1;
    }
    return entries;
}

bool writeLockState(const std::filesystem::path& file, const std::vector<LockStateEntry>& entries)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string bytes;
    // Nothing is escaped, so a name must hold no tab or newline, and a state no newline, for
    // readLockState to return them unchanged.
    for (const LockStateEntry& e : entries)
        bytes += e.step + '\t' + e.state + '\n';
    return files::writeAtomic(file, bytes);
}

std::filesystem::path lockStateFile(const std::string& display)
{
    std::filesystem::path base;
    // An unset, empty or relative value falls through to the next choice; a path must begin with
    // '/' to be taken.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') base = state;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::filesystem::path(home) / ".local/state";
    else base = std::filesystem::temp_directory_path();
    // The display name may hold ':' and '.', fine in a file name; anything
    // else that could leave the folder is replaced.
    std::string name = display.empty() ? "default" : display;
    // With the separators gone the name stays a single path component: ":0" is kept as it is,
    // "a/b" becomes "a_b".
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c < ' '; }, '_');
    return base / "sot" / ("desktop-lock-" + name);
}

std::filesystem::path sessionLockStateFile()
{
    const char* display = std::getenv("DISPLAY");
    return lockStateFile(display ? display : "");
}

LockSession lockSessionOf(const char* examSession, const char* waylandDisplay, const char* sessionType)
{
    const auto given = [](const char* v) { return v && *v; };
    const bool wayland = given(waylandDisplay) || (sessionType && std::string(sessionType) == "wayland");
    // Without either sign of Wayland the answer is X11, also when no value is set at all; the exam
    // value counts only under Wayland.
    if (!wayland) return LockSession::X11;
    return given(examSession) ? LockSession::ExamSession : LockSession::WaylandDesktop;
}

LockSession currentLockSession()
{
    return lockSessionOf(std::getenv("SOT_EXAM_SESSION"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
}

std::string waylandLockNotice()
{
    return "На цій стільниці (Wayland) програма не може заблокувати комп'ютер: учень зможе перейти до інших "
           "програм. Для контрольної роботи вийдіть із системи й на екрані входу виберіть сеанс "
           "«Система обробки тестів (іспит)».";
}

DesktopLock::DesktopLock(LockSteps steps, std::filesystem::path stateFile, Notice notice)
    : steps_(std::move(steps)), stateFile_(std::move(stateFile)), notice_(std::move(notice))
{
}

DesktopLock::~DesktopLock() { release(); }

void DesktopLock::engage()
{
    if (engaged_ || released_) return;
    engaged_ = true;
    for (const auto& step : steps_) {
        const std::optional<std::string> saved = step->savedState();
        // A step that saves nothing skips the record and goes straight to apply().
        if (saved) {
            saved_.push_back({step->name(), *saved});
            if (!writeLockState(stateFile_, saved_)) {
                // Without the record a crash could leave the change behind: better not to make it.
                saved_.pop_back();
                notice_("lock step skipped (its state could not be recorded): " + step->name());
                continue;
            }
        }
        if (step->apply()) {
            // The plain pointer stays valid because steps_ owns the step and is not changed after
            // construction.
            applied_.push_back(step.get());
            appliedNames_.push_back(step->name());
            continue;
        }
        notice_("lock step skipped: " + step->name());
        // The refused step changed nothing, so its entry leaves both the list and the file;
        // otherwise recover() would restore a state for a step that was not applied.
        if (saved) {
            saved_.pop_back();
            writeLockState(stateFile_, saved_);
        }
    }
}

void DesktopLock::release()
{
    if (released_) return;
    // The program is ending: a lock not yet engaged never will be.
    released_ = true;
    // A lock that was never engaged leaves the state file alone, so a record already lying there
    // stays for recover().
    if (!engaged_) return;
    for (auto it = applied_.rbegin(); it != applied_.rend(); ++it)
        (*it)->revert();
    // appliedNames_ is kept, so applied() still lists the steps after the release.
    applied_.clear();
    std::error_code ec;
    // The record goes only after the reverts: if the process dies between them, recover() still
    // finds it.
    std::filesystem::remove(stateFile_, ec);
}

void DesktopLock::refresh()
{
    if (!engaged_ || released_) return;
    for (LockStep* step : applied_)
        step->refresh();
}

bool DesktopLock::recover(const std::filesystem::path& stateFile, const LockSteps& steps, const Notice& notice)
{
    std::error_code ec;
    if (!std::filesystem::exists(stateFile, ec)) return false;
    const std::vector<LockStateEntry> entries = readLockState(stateFile);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto step = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s->name() == it->step; });
        if (step == steps.end()) {
            notice("cannot put back an unknown lock step: " + it->step);
            continue;
        }
        (*step)->restore(it->state);
    }
    // The file goes even if some entry had no matching step, so such an entry is reported once and
    // not again at the next start. The result says that the file existed, even if no line of it
    // could be used.
    std::filesystem::remove(stateFile, ec);
    return true;
}
