/*
 * Builds journal messages from one good eighteen-line example, changes one value or the line
 * framing at a time, and compares the verdict of checkJournalMessage with the one in the table.
 * The checks after the table look at the split lines and at the wording of a fault.
 */
#include "results/journal_message.h"

#include <gtest/gtest.h>

namespace {

// Ends each line with CR LF, the last one too, so an empty last value still gives a line of its
// own: a bare CR LF.
Text message(const std::vector<Text>& lines)
{
    Text m;
    for (const Text& l : lines) m += l + "\r\n";
    return m;
}

const std::vector<Text> kTwoTasks = {"a123", "S00", "75", "09:05:00", "2", "1", "1", "Name", " -",
                                     "07.03.25", "Test", "50", "60", "2", "100", "0", "A", ""};

// Counts lines from 1, as the faults do. The index is not checked, so line must lie between 1 and
// 18.
std::vector<Text> with(std::size_t line, Text value)
{
    auto l = kTwoTasks;
    l[line - 1] = std::move(value);
    return l;
}

TEST(JournalMessageCheck, ShapeFollowsTheTaskCount)
{
    struct Case {
        const char* what;
        Text bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {"two tasks, eighteen lines", message(kTwoTasks), true},
        {"no tasks, fourteen lines", message(std::vector<Text>(kTwoTasks.begin(), kTwoTasks.begin() + 13)) + "0\r\n", true},
        {"last line without CR LF", message(kTwoTasks).substr(0, message(kTwoTasks).size() - 2), false},
        {"one answer missing", message(std::vector<Text>(kTwoTasks.begin(), kTwoTasks.end() - 1)), false},
        {"task count not a number", message(with(14, "two")), false},
        {"task count beyond the limit", message(with(14, "61")), false},
        {"credit is never sent", message(with(5, "3")), false},
        {"kind is 0 or 1", message(with(7, "2")), false},
        {"percentage not a number", message(with(16, "x")), false},
        {"nothing at all", "", false},
        {"lone line feeds", "a123\nS00\n", false},
        {"a lone line feed inside a value", message(with(11, "Test\nname")), false},
        {"a lone carriage return inside a value", message(with(8, "Name\r")), false},
        {"longer than a receiver keeps", message(with(17, Text(kMaxJournalMessage, 'A'))), false},
        {"a score far below any run's", message(with(13, "-999999999")), false},
        {"a score above 120", message(with(13, "121")), false},
        {"the lowest score many errors give", message(with(13, "-1000000")), true},
        {"a success percentage above 100", message(with(12, "101")), false},
        {"a task's percentage above 100", message(with(15, "101")), false},
        {"a task's percentage far below any run's", message(with(16, "-2000000")), false},
        {"a task's percentage below zero", message(with(16, "-250")), true},
        {"a negative elapsed time", message(with(3, "-1")), false},
        {"more than a year of elapsed time", message(with(3, "999999999")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReceivedMessage m = checkJournalMessage(c.bytes);
        EXPECT_EQ(m.wellFormed, c.wellFormed) << m.fault;
        // A fault text must be there exactly when the message is refused.
        EXPECT_EQ(m.fault.empty(), c.wellFormed);
    }
    // The empty answer of the last task must survive the splitting as a line.
    EXPECT_EQ(checkJournalMessage(message(kTwoTasks)).lines.back(), "");
    EXPECT_EQ(checkJournalMessage(message(with(13, "-999999999"))).fault,
              "line 13: the score -999999999 is out of range (-1000000 to 120)");
}

} // namespace
