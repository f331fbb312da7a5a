// A completion task the screen cannot offer whole (more than ten blanks,
// more than twelve choices, a blank the passage never marks) makes its test
// unusable: a pupil must not lose points for what is never shown.
#include "core/cp1251.h"
#include "formats/test_file.h"
#include "support/completion_tasks.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class RecordedMessages : public MessagePort {
public:
    void showMessage(const Text& message) override { messages.push_back(message); }
    std::vector<Text> messages;
};

TTestTask withChoices(int blanks, int choices)
{
    std::string passage;
    std::vector<std::vector<std::string>> table;
    for (int b = 1; b <= blanks; ++b) {
        passage += " ‹";
        std::vector<std::string> row;
        for (int r = 1; r <= choices; ++r) row.push_back("c" + std::to_string(r));
        table.push_back(row);
    }
    return completionTask("q", passage, table);
}

struct LimitCase {
    const char* what;
    TTestTask task;
    int line;          // of the test file; 0: the test loads
    const char* words; // in the reason
};

TEST_F(TempFolder, ACompletionTaskBeyondTheScreenMakesTheTestIncompatible)
{
    TTestTask unmarked = withChoices(3, 2);
    unmarked.variants[1] = cpText("only ‹ two ‹ marks");
    // The lines of a completion task alone: title, format line, count, text,
    // passage, blanks + 1, choices + 1.
    const LimitCase cases[] = {
        {"ten blanks of twelve choices", withChoices(10, 12), 0, ""},
        {"eleven blanks", withChoices(11, 2), 6, "ten fill-in boxes"},
        {"thirteen choices", withChoices(1, 13), 7, "twelve"},
        {"a blank the passage does not mark", unmarked, 6, "marks 2 blanks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Random writing(3);
        Text bytes;
        WriteProblem problem;
        ASSERT_TRUE(writeTestFile(cpText("T"), {singleChoiceTask("?", {"a", "b"}), c.task}, writing, &bytes, &problem))
            << "the file format holds it: " << problem.reason;
        write("test.txt", bytes);
        TTest test;
        Random random(1);
        RecordedMessages messages;
        const LoadResult report = loadTest(dir, test, random, &messages);
        if (c.line == 0) {
            EXPECT_EQ(report.tasks, 2);
            EXPECT_TRUE(messages.messages.empty());
            continue;
        }
        EXPECT_FALSE(report.loaded());
        EXPECT_EQ(messages.messages, std::vector<Text>{cpText("Несумісний тест")});
        EXPECT_EQ(report.failure, LoadFailure::Incompatible);
        // The single choice task before it takes six lines.
        EXPECT_EQ(report.line, 6 + c.line);
        EXPECT_NE(report.reason.find(c.words), std::string::npos) << report.reason;
        EXPECT_EQ(test.taskCount, 0);
    }
}

} // namespace
