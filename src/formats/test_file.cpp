/*
 * Joins the general test reader and writer to the registry: the adapter looks up a task's format
 * and passes the task's own block to it, and the load and write functions hand that adapter on
 * with their arguments.
 */
#include "formats/test_file.h"
#include "formats/registry.h"

namespace {

class RegisteredBlocks : public TestFileBlocks {
public:
    bool knows(TTaskFormat format) const override { return findFormat(format) != nullptr; }

    void read(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random,
              bool shuffle) const override
    {
        // For an unregistered format nothing is taken from in, so its lines stay unread here;
        // knows lets a caller find that out beforehand.
        if (const FormatDefinition* format = findFormat(task.format)) format->readBlock(in, task, place, random, shuffle);
    }

    // A task of no registered format has no lines of its own.
    void write(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        if (const FormatDefinition* format = findFormat(task.format)) format->writeBlock(out, task, random);
    }
};

} // namespace

const TestFileBlocks& registeredBlocks()
{
    // Built at the first call and kept to the program's end, so the reference stays valid for
    // callers.
    static const RegisteredBlocks kBlocks;
    return kBlocks;
}

LoadResult loadTest(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                    LoadOptions options)
{
    return readTestFile(folder, test, random, messages, registeredBlocks(), options);
}

LoadResult loadTestBytes(const Text& bytes, TTest& test, Random& random, LoadOptions options)
{
    return readTestBytes(bytes, test, random, registeredBlocks(), options);
}

bool writeTestFile(const Text& title, const std::vector<TTestTask>& tasks, Random& random, Text* bytes,
                   WriteProblem* problem)
{
    return writeTestFileWith(title, tasks, random, registeredBlocks(), bytes, problem);
}
