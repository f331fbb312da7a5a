/*
 * Feeds keys to a password entry one at a time, with a clock that moves only when a test advances
 * it. Digits are matched as they arrive, wrong entries are counted, and every fifth in a row
 * starts a pause during which keys are refused. The tests therefore advance the clock past a pause
 * before they type further wrong entries. The count belongs to the entry object and survives
 * closing and reopening, and PasswordEntries holds a separate entry for each password's name.
 */
#include "session/manual_clock.h"
#include "session/password_entry.h"

#include <gtest/gtest.h>

namespace {

struct Prompt {
    PasswordEntry entry;
    ManualClock clock;

    // Returns the step of the last key only, so earlier results in the string go unseen; an empty
    // string gives Ignored. The clock stands still throughout, so all keys fall at the same
    // moment.
    EntryStep type(const std::string& keys)
    {
        EntryStep last = EntryStep::Ignored;
        for (char c : keys) {
            if (c >= '0' && c <= '9') last = entry.key(PasswordKey::Digit, c - '0', clock.now());
            else if (c == '<') last = entry.key(PasswordKey::Backspace, 0, clock.now());
            else last = entry.key(PasswordKey::Other, 0, clock.now());
        }
        return last;
    }
    // One wrong entry: five wrong digits, then a sixth one clears them.
    void wrongEntry() { type("999999"); }
};

TEST(PasswordEntry, AcceptsAtTheMatchingDigitWithoutEnter)
{
    struct Case {
        const char* what;
        int password;
        const char* keys;
        EntryStep last;
        int digitsLeft;
    };
    // Entries are compared as numbers: "0123" passes through 0, 1 and 12 and is accepted at 123.
    // In "9x123" the x must drop the 9, or the digits would read 9123. With a password of 0, even
    // a typed 0 is only Typed.
    const Case cases[] = {
        {"the digits of the password", 47302, "47302", EntryStep::Accepted, 0},
        {"one digit short", 47302, "4730", EntryStep::Typed, 4},
        {"a leading zero does not count", 123, "0123", EntryStep::Accepted, 0},
        {"a letter clears the entry", 123, "01x", EntryStep::Cleared, 0},
        {"Backspace clears the whole entry", 123, "12<", EntryStep::Cleared, 0},
        {"a sixth digit clears the entry", 7, "000001", EntryStep::Cleared, 0},
        {"after a clear the password still opens", 123, "9x123", EntryStep::Accepted, 0},
        {"an empty entry never matches a password of 0", 0, "x<0", EntryStep::Typed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prompt p;
        p.entry.begin(c.password);
        EXPECT_EQ(p.type(c.keys), c.last);
        EXPECT_EQ(p.entry.digits(), c.digitsLeft);
    }
}

TEST(PasswordEntry, CursorKeysAreIgnored)
{
    Prompt p;
    p.entry.begin(123);
    p.type("12");
    // An ignored key must leave the typed digits alone, so that the 3 below still completes 123.
    EXPECT_EQ(p.entry.key(PasswordKey::Editing, 0, 0), EntryStep::Ignored);
    EXPECT_EQ(p.entry.digits(), 2);
    EXPECT_EQ(p.type("3"), EntryStep::Accepted);
}

TEST(PasswordEntry, FiveWrongEntriesInARowBringAPauseThatGrows)
{
    Prompt p;
    p.entry.begin(47302);
    for (int k = 0; k < 4; ++k) p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), 0);
    p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), PasswordEntry::kFirstPauseMs);

    // Even the right password is refused during the pause.
    p.clock.advance(PasswordEntry::kFirstPauseMs - 1);
    EXPECT_EQ(p.type("4"), EntryStep::Refused);
    // Refused keys are not stored, so nothing typed during the pause can complete a password after
    // it.
    EXPECT_EQ(p.entry.digits(), 0);
    // One millisecond is left, and the message rounds it up to a whole second.
    EXPECT_EQ(pauseMessage(p.entry.waitMs(p.clock.now())), "Зачекайте 1 с");

    p.clock.advance(1);
    // Once the pause is over, five more wrong entries bring the next one, twice as long.
    for (int k = 0; k < 5; ++k) p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), 2 * PasswordEntry::kFirstPauseMs);
    p.clock.advance(2 * PasswordEntry::kFirstPauseMs);
    for (int k = 0; k < 5; ++k) p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), 4 * PasswordEntry::kFirstPauseMs);
}

TEST(PasswordEntry, ThePauseStopsGrowingAtItsLongest)
{
    Prompt p;
    p.entry.begin(47302);
    // Twelve rounds of plain doubling would reach 2048 times the first pause, so the limit has to
    // take effect on the way.
    for (int round = 0; round < 12; ++round) {
        for (int k = 0; k < 5; ++k) p.wrongEntry();
        EXPECT_LE(p.entry.waitMs(p.clock.now()), PasswordEntry::kLongestPauseMs);
        // Waits out exactly the time left; otherwise the next round's keys would be refused and
        // not counted.
        p.clock.advance(p.entry.waitMs(p.clock.now()));
    }
    for (int k = 0; k < 5; ++k) p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), PasswordEntry::kLongestPauseMs);
}

TEST(PasswordEntry, ACorrectEntryResetsTheCount)
{
    Prompt p;
    p.entry.begin(47302);
    for (int k = 0; k < 4; ++k) p.wrongEntry();
    EXPECT_EQ(p.type("47302"), EntryStep::Accepted);
    EXPECT_EQ(p.entry.wrongInARow(), 0);
    // Without the reset, the first of these would be the fifth wrong entry and start a pause.
    for (int k = 0; k < 4; ++k) p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), 0);
    // The next pause starts again from the first length.
    p.wrongEntry();
    EXPECT_EQ(p.entry.waitMs(p.clock.now()), PasswordEntry::kFirstPauseMs);
}

TEST(PasswordEntry, ClosingOnTypedDigitsCountsAndTheCountOutlivesThePrompt)
{
    Prompt p;
    for (int k = 0; k < 5; ++k) {
        p.entry.begin(47302);
        p.type("1");
        // Closing with a digit typed counts as a wrong entry, and begin does not clear the count.
        // The fifth close starts the pause that the next opening meets.
        p.entry.close(p.clock.now()); // closed with "x", opened again
    }
    p.entry.begin(47302);
    EXPECT_EQ(p.type("4"), EntryStep::Refused);
    // Closing an empty prompt is no entry at all.
    Prompt q;
    // Ten closes are twice the number that would bring a pause if empty ones counted.
    for (int k = 0; k < 10; ++k) q.entry.close(q.clock.now());
    EXPECT_EQ(q.entry.wrongInARow(), 0);
}

} // namespace

namespace {

TEST(PasswordEntries, EachPasswordCountsItsOwnWrongEntries)
{
    PasswordEntries entries;
    // Only the clock is used; the keys go straight to the entries under test.
    Prompt p;
    PasswordEntry& first = entries.of("Base_U/Набір/Перший");
    first.begin(123);
    for (int k = 0; k < 5; ++k) {
        for (char c : std::string("999999")) first.key(PasswordKey::Digit, c - '0', p.clock.now());
    }
    // Stops here if the first entry is not paused, as the checks on the second would then prove
    // nothing.
    ASSERT_GT(first.waitMs(p.clock.now()), 0);
    PasswordEntry& second = entries.of("Base_U/Набір/Другий");
    second.begin(456);
    EXPECT_EQ(second.waitMs(p.clock.now()), 0);
    EXPECT_EQ(second.key(PasswordKey::Digit, 4, p.clock.now()), EntryStep::Typed);
    EXPECT_EQ(second.key(PasswordKey::Digit, 5, p.clock.now()), EntryStep::Typed);
    // Accepted at the same clock time at which the first entry is still refusing keys.
    EXPECT_EQ(second.key(PasswordKey::Digit, 6, p.clock.now()), EntryStep::Accepted);
    // The first still waits, and is the same entry when asked for again.
    EXPECT_EQ(entries.of("Base_U/Набір/Перший").wrongInARow(), 5);
    EXPECT_GT(entries.of("Base_U/Набір/Перший").waitMs(p.clock.now()), 0);
}

} // namespace
