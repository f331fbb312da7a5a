/*
 * Builds the whole file in memory, title first, then each task's format line and block, and hands
 * the bytes over only when nothing threw.
 */
#include "content/test_file_writer.h"
#include "content/test_file_codec.h"

bool writeTestFileWith(const Text& title, const std::vector<TTestTask>& tasks, Random& random,
                       const TestFileBlocks& blocks, Text* bytes, WriteProblem* problem)
{
    TestFileOut out;
    int number = 0;
    try {
        out.text(title, "the title");
        if (tasks.size() > kMaxTasks) throw Unwritable{"a test holds at most 60 tasks"};
        for (const TTestTask& t : tasks) {
            // Counted before the task is written, so a failure names it; the title and the task
            // limit report 0.
            ++number;
            out.raw(testcodec::formatLine(t.format, t.text.size()));
            blocks.write(out, t, random);
        }
    } catch (const Unwritable& e) {
        if (problem) *problem = WriteProblem{number, e.reason};
        return false;
    }
    *bytes = out.bytes();
    return true;
}
