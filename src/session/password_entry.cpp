/*
 * Collects typed digits and compares the number with the password after each one, so no confirming
 * key is needed. discard counts the entries given up without a match, and every kWrongInARow of
 * them start a pause during which key refuses input. The caller supplies the time.
 */
#include "session/password_entry.h"

#include <algorithm>

void PasswordEntry::begin(int password)
{
    // The wrong and pause counts stay, so beginning again does not end a pause.
    buffer_.clear();
    password_ = password;
}

void PasswordEntry::discard(std::int64_t nowMs)
{
    if (buffer_.empty()) return;
    buffer_.clear();
    ++wrong_;
    if (wrong_ % kWrongInARow != 0) return;
    // Each pause doubles the one before until kLongestPauseMs caps it; the shift itself stops at
    // 10.
    const int doublings = std::min(pauses_, 10);
    until_ = nowMs + std::min(kFirstPauseMs << doublings, kLongestPauseMs);
    ++pauses_;
}

EntryStep PasswordEntry::key(PasswordKey key, int digit, std::int64_t nowMs)
{
    if (waitMs(nowMs) > 0) {
        buffer_.clear();
        return EntryStep::Refused;
    }
    switch (key) {
    case PasswordKey::Editing: return EntryStep::Ignored;
    case PasswordKey::Backspace:
    case PasswordKey::Other: discard(nowMs); return EntryStep::Cleared;
    case PasswordKey::Digit: break;
    }
    if (digit < 0 || digit > 9 || digits() == kMaxDigits) {
        discard(nowMs);
        return EntryStep::Cleared;
    }
    buffer_.push_back(static_cast<char>('0' + digit));
    // Leading zeros do not count: "0123" is 123. An empty entry never
    // matches, so a password of 0 in force opens nothing.
    if (std::stoi(buffer_) == password_ && password_ > 0) {
        buffer_.clear();
        wrong_ = 0;
        pauses_ = 0;
        until_ = 0;
        return EntryStep::Accepted;
    }
    return EntryStep::Typed;
}

void PasswordEntry::close(std::int64_t nowMs) { discard(nowMs); }

std::string pauseMessage(std::int64_t waitMs)
{
    // Rounds up: 1 ms reads as 1 second, 1001 ms as 2.
    const std::int64_t seconds = (waitMs + 999) / 1000;
    return "Зачекайте " + std::to_string(seconds) + " с";
}
