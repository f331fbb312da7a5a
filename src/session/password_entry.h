// The teacher's password as typed into the prompt of the main window: the
// hidden digits, the match that accepts without Enter, and the guard against
// guessing. Five digits would fall to a key held down in minutes, so after
// every five wrong entries in a row entries are refused for a pause that
// doubles each time; a correct entry ends the count. Each password has a
// count of its own, kept while the program runs: a pupil who guesses at one
// test's password locks no other, and starting the program again (a
// teacher's act) ends every pause. Time comes from the caller (milliseconds
// on a steady clock), so the rule is tested without waiting.
#pragma once
#include <cstdint>
#include <map>
#include <string>

enum class PasswordKey {
    Digit,     // "0" to "9"
    Backspace,
    Editing,   // cursor and editing keys: ignored
    Other,     // any other key clears the entry
};

enum class EntryStep {
    Typed,    // a digit went in (shown as one masking symbol)
    Cleared,  // the entry was emptied
    Ignored,
    Accepted, // the digits read as the password: the command may run
    Refused,  // a pause is on: nothing is taken
};

class PasswordEntry {
public:
    static constexpr int kMaxDigits = 5;
    static constexpr int kWrongInARow = 5;
    static constexpr std::int64_t kFirstPauseMs = 30 * 1000;
    static constexpr std::int64_t kLongestPauseMs = 15 * 60 * 1000;

    // A new prompt for the password in force; the count of wrong entries
    // goes on from the prompts before.
    void begin(int password);
    EntryStep key(PasswordKey key, int digit, std::int64_t nowMs);
    // The prompt closes: digits left in it were a wrong entry.
    void close(std::int64_t nowMs);

    int digits() const { return static_cast<int>(buffer_.size()); }
    // Milliseconds still to wait before entries are taken again; 0: none.
    std::int64_t waitMs(std::int64_t nowMs) const { return until_ > nowMs ? until_ - nowMs : 0; }
    int wrongInARow() const { return wrong_; }

private:
    void discard(std::int64_t nowMs);

    std::string buffer_;
    int password_ = 0;
    int wrong_ = 0;
    int pauses_ = 0;
    std::int64_t until_ = 0;
};

// The entries of every password asked since the program started, each under
// the name of what it guards (a test's folder, the installation).
class PasswordEntries {
public:
    PasswordEntry& of(const std::string& guarded) { return entries_[guarded]; }

private:
    std::map<std::string, PasswordEntry> entries_;
};

// "Зачекайте 30 с" (UTF-8): the short message of a refused entry.
std::string pauseMessage(std::int64_t waitMs);
