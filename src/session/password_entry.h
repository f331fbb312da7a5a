// The teacher's password as typed into the prompt of the main window: the
// hidden digits, the match that accepts without Enter, and the guard against
// guessing. Five digits would fall to a key held down in minutes, so after
// every five wrong entries in a row entries are refused for a pause that
// doubles each time; a correct entry ends the count. Time comes from the
// caller (milliseconds on a steady clock), so the rule is tested without waiting.
#pragma once
#include <cstdint>
#include <filesystem>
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

    // The count and the pause as kept between starts of the program, so
    // that ending the program ends no pause ("wrong pauses until").
    std::string standing() const;
    // Takes a kept standing; a pause beyond the longest from now (a clock
    // set back) is cut to the longest, and a text that is not one is ignored.
    void restore(const std::string& standing, std::int64_t nowMs);

private:
    void discard(std::int64_t nowMs);

    std::string buffer_;
    int password_ = 0;
    int wrong_ = 0;
    int pauses_ = 0;
    std::int64_t until_ = 0;
};

// The standing kept in a file between starts; a missing or unreadable file is none.
void loadPasswordStanding(const std::filesystem::path& file, PasswordEntry& entry, std::int64_t nowMs);
bool keepPasswordStanding(const std::filesystem::path& file, const PasswordEntry& entry);

// "Зачекайте 30 с" (UTF-8): the short message of a refused entry.
std::string pauseMessage(std::int64_t waitMs);
