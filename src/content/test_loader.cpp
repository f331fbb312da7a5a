/*
 * Loads a test file into a TTest, all or nothing. The file is read whole under a size limit, then
 * split into the title and the tasks, each a format line followed by lines that its format's block
 * reads. Problems inside the parser arrive as Incompatible exceptions and become a LoadResult;
 * readTestFile also shows a message, readTestBytes only returns the result.
 */
#include "content/test_loader.h"
#include "content/test_file_codec.h"
#include "core/cp1251.h"
#include "core/files.h"

namespace {

// Returns the number of tasks plus one, or 0 after a failure; withTasks turns this back into a
// plain count.
int load(const Text& bytes, TTest& test, Random& random, const TestFileBlocks& blocks, LoadOptions options,
         LoadResult* report)
{
    // Copied out first, since resetting test clears the folder that the blocks get through
    // BlockPlace.
    const std::filesystem::path folder = test.folder;
    test = TTest{};
    test.folder = folder;
    TestFileLines in(bytes);
    LoadResult local;
    LoadResult& rep = report ? *report : local;
    rep = LoadResult{};
    test.title = in.atEnd() ? Text() : in.take("the title");
    int t = 1;
    bool tagMismatch = false;
    try {
        for (; t <= kMaxTasks && !in.atEnd(); ++t) {
            if (in.restIsBlank()) break;
            const Text formatLine = in.take("the format line");
            const int lineNo = in.number();
            const unsigned char code = byteAt(formatLine, 1);
            if (formatLine.empty()) throw Incompatible{lineNo, "a format line is empty"};
            // Format codes are raw byte values, so the character "1" is byte 49, not code 1. Such
            // a line gets its own reason, clearer than an unknown code.
            if (code >= '1' && code <= '8')
                throw Incompatible{lineNo, "the format line is written as a digit character"};
            if (!blocks.knows(static_cast<TTaskFormat>(code)))
                throw Incompatible{lineNo, "unknown format code " + std::to_string(code)};
            TTestTask& task = test.tasks[t];
            task.format = static_cast<TTaskFormat>(code);
            blocks.read(in, task, BlockPlace{t, folder}, random, options.shuffle);
            // The tag depends on the text length, known only once the block is read. Just the
            // first mismatch is kept and reading goes on, so a later Incompatible replaces its
            // line and reason.
            if (formatLine != testcodec::formatLine(task.format, task.text.size()) && !tagMismatch) {
                tagMismatch = true;
                rep.line = lineNo;
                rep.reason = "the check tag of task " + std::to_string(t) + " does not match its text";
            }
        }
    } catch (const Incompatible& e) {
        rep.failure = LoadFailure::Incompatible;
        rep.line = e.line;
        rep.reason = e.reason;
    }
    if (tagMismatch) rep.failure = LoadFailure::Incompatible;
    // Tasks read before the failure are dropped as well; only the folder survives.
    if (rep.failure != LoadFailure::None) {
        test = TTest{};
        test.folder = folder;
        return 0;
    }
    // t stands one past the last task read: after three tasks it is 4, so taskCount is 3 and 4 is
    // returned.
    test.taskCount = t - 1;
    return t;
}

} // namespace

Text loadFailureMessage(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::NoData: return cpText("Нема даних");
    case LoadFailure::Incompatible: return cpText("Несумісний тест");
    case LoadFailure::None: break;
    }
    return {};
}

namespace {

LoadResult unreadableTestFile(files::ReadFault fault)
{
    switch (fault) {
    case files::ReadFault::Link: return {LoadFailure::Incompatible, 0, "test.txt is a link"};
    case files::ReadFault::NotRegular: return {LoadFailure::Incompatible, 0, "test.txt is not a regular file"};
    case files::ReadFault::TooLarge: return {LoadFailure::Incompatible, 0, "test.txt is larger than any test"};
    default: return {LoadFailure::NoData, 0, "test.txt cannot be read"};
    }
}

// The loader's count is the tasks loaded + 1, 0 when no test is usable.
LoadResult withTasks(LoadResult result, int count)
{
    result.tasks = count > 0 ? count - 1 : 0;
    if (count == 0 && result.loaded()) result.failure = LoadFailure::NoData;
    return result;
}

} // namespace

LoadResult readTestBytes(const Text& bytes, TTest& test, Random& random, const TestFileBlocks& blocks,
                         LoadOptions options)
{
    LoadResult result;
    const int count = load(bytes, test, random, blocks, options, &result);
    return withTasks(result, count);
}

LoadResult readTestFile(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                        const TestFileBlocks& blocks, LoadOptions options)
{
    LoadResult rep;
    // Cleared before the file is opened, so an unreadable file does not leave the previous test in
    // place.
    test = TTest{};
    test.folder = folder;
    const auto path = files::findIgnoringCase(folder, "test.txt");
    // A link could make a file outside the test folder pass for its test; a
    // FIFO or a device would never end; a huge file is no test either.
    const files::FileRead file =
        path ? files::readFile(*path, {fileLimits::kTestFile, false}) : files::FileRead{{}, files::ReadFault::Missing};
    if (!file) {
        rep = unreadableTestFile(file.fault);
        if (messages) messages->showMessage(loadFailureMessage(rep.failure));
        return rep;
    }
    const int count = load(file.bytes, test, random, blocks, options, &rep);
    const LoadResult result = withTasks(rep, count);
    if (!result.loaded() && messages) messages->showMessage(loadFailureMessage(result.failure));
    return result;
}
