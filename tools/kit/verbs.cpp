#include "kit/verbs.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"
#include "kit/analyse.h"
#include "kit/answer_key.h"
#include "kit/charts.h"
#include "kit/export.h"
#include "kit/quiz_export.h"
#include "kit/quiz_import.h"
#include "kit/review.h"
#include "kit/simulate.h"
#include "kit/test_pictures.h"
#include "kit/test_source.h"

#include <charconv>
#include <cstring>
#include <filesystem>

namespace kit {
namespace {

struct Verb {
    const char* name;
    int (*run)(const Args&, std::FILE*, std::FILE*);
    const char* usage;
};

// run() and usage() both walk this table, so a verb added here is found and listed at once;
// usage() shows the rows in this order.
const Verb kVerbs[] = {
    {"compile", compileVerb, "compile SOURCE OUT_FOLDER [--seed N]"},
    {"decompile", decompileVerb, "decompile TEST_FOLDER"},
    {"key", keyVerb, "key TEST_FOLDER"},
    {"simulate", simulateVerb,
     "simulate PROGRAM_FOLDER SET TEST ANSWERS [--seed N] [--pupil NAME] [--seconds-per-task S] [--crash-after ACTS] "
     "[--saved-at YYYYMMDDHHMMSS]"},
    {"resume", resumeVerb, "resume PROGRAM_FOLDER SET TEST ANSWERS [--seed N] [--seconds-per-task S] [--saved-at YYYYMMDDHHMMSS]"},
    {"export", exportVerb, "export PROGRAM_FOLDER [--csv|--json]"},
    {"charts", chartsVerb, "charts PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json [--result NAME]"},
    {"analyse", analyseVerb, "analyse PROGRAM_FOLDER SET TEST OUT.png|OUT.pdf|--json"},
    {"review", reviewVerb, "review PROGRAM_FOLDER SET TEST RESULT"},
    {"archives", archivesVerb, "archives PROGRAM_FOLDER SET TEST"},
    {"restore", restoreVerb, "restore PROGRAM_FOLDER SET TEST ARCHIVE"},
    {"import", importPlainVerb, "import QUIZ_FILE OUT_SOURCE [--format gift|aiken|moodle-xml] [--replace-unencodable]"},
    {"export-test", exportTestVerb, "export-test TEST_FOLDER OUT_FILE --format gift|moodle-xml"},
};

int usage(std::FILE* err)
{
    std::fprintf(err, "usage: sot-kit VERB ... | --help | --version\n");
    for (const auto& v : kVerbs) std::fprintf(err, "  sot-kit %s\n", v.usage);
    // Drawn by the program's own renderer, so only a kit built with the screen libraries has it.
    std::fprintf(err, "  sot-kit render TEXT WIDTH HEIGHT OUT.png [--slot N] [--bold] [--folder TEST_FOLDER] [--max SIZE]\n");
    return 2;
}

// Loads a test folder for the kit: canonical arrangement, loader's message on failure.
bool loadCanonical(const std::filesystem::path& folder, TTest& test, std::FILE* err)
{
    Random random(1);
    // roundTripFault loads with LoadOptions{false} too, so both sides of its comparison come out
    // in the same arrangement.
    const LoadResult report = loadTest(folder, test, random, nullptr, LoadOptions{false});
    if (!report.loaded()) {
        std::fprintf(err, "%s\n", cp1251::toUtf8(loadFailureMessage(report.failure)).c_str());
        if (!report.reason.empty())
            std::fprintf(err, "  line %d: %s\n", report.line, report.reason.c_str());
        return false;
    }
    return true;
}

// Looks for the number after the first word equal to name. False when the name is absent, stands
// last with nothing after it, or is followed by something that is not read as a number; *value
// then keeps what it had.
bool optionValue(const Args& args, const char* name, std::uint64_t* value)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            const auto& v = args[i + 1];
            return std::from_chars(v.data(), v.data() + v.size(), *value).ec == std::errc{};
        }
    return false;
}

// A source that compiles back into another test would change the test
// behind the teacher's back: the printed source is compiled again here and
// must give the same title, tasks and settings, or nothing is printed.
std::string roundTripFault(const TTest& test, const TestSource& source, const std::string& printed)
{
    TestSource again;
    SourceError error;
    if (!parseSource(printed, &again, &error))
        return "the printed source does not compile (line " + std::to_string(error.line) + ": " + error.message + ")";
    Random random(1);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(again.title, again.tasks, random, &bytes, &problem))
        return "task " + std::to_string(problem.task) + " of the printed source cannot be written: " + problem.reason;
    // Read beside the test, so that a task that takes a picture from its folder finds it again.
    TTest reloaded;
    reloaded.folder = test.folder;
    const LoadResult back = loadTestBytes(bytes, reloaded, random, LoadOptions{false});
    // The counts have to agree before the loop below, which reads reloaded.tasks up to the count
    // of test.
    if (!back.loaded() || back.tasks != test.taskCount || reloaded.title != test.title)
        return "the printed source gives another test";
    for (int t = 1; t <= test.taskCount; ++t) {
        if (!(reloaded.tasks[t] == test.tasks[t]))
            return "task " + std::to_string(t) + " cannot be written as a source that gives it back";
    }
    // Settings are compared in serialized form, so a difference that does not show there is no
    // fault.
    if (serializeTestSettings(again.settings, test.taskCount) != serializeTestSettings(source.settings, test.taskCount))
        return "the settings cannot be written as a source that gives them back";
    return {};
}

} // namespace

int run(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.empty()) return usage(err);
    // Asked for, the usage goes to the output and is no error.
    if (args[0] == "--help" || args[0] == "-h") {
        usage(out);
        return 0;
    }
    if (args[0] == "--version") {
        std::fprintf(out, "sot-kit (Система обробки тестів) %s\n", SOT_VERSION);
        return 0;
    }
    for (const auto& v : kVerbs)
        if (args[0] == v.name) return v.run(Args(args.begin() + 1, args.end()), out, err);
    return usage(err);
}

// The source is read, parsed and turned into the bytes of test.txt in memory before the folder is
// touched, so a source refused in these steps leaves an existing test as it was.
int compileVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.size() < 2) return usage(err);
    const std::filesystem::path source = args[0], folder = args[1];
    const auto text = files::read(source);
    if (!text) {
        std::fprintf(err, "%s: cannot be read\n", source.c_str());
        return 1;
    }
    TestSource test;
    SourceError error;
    if (!parseSource(*text, &test, &error)) {
        std::fprintf(err, "%s:%d: %s\n", source.c_str(), error.line, error.message.c_str());
        return 1;
    }
    std::uint64_t seed = 0;
    Random random(seed);
    // --seed replaces the clock as the start of the random sequence, so a run can be repeated with
    // the same one.
    if (optionValue(args, "--seed", &seed)) random.seed(seed);
    else random.seedFromClock();
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(test.title, test.tasks, random, &bytes, &problem)) {
        std::fprintf(err, "%s: task %d: %s\n", source.c_str(), problem.task, problem.reason.c_str());
        return 1;
    }
    std::error_code ec;
    // The result in ec is not looked at: the check on the writes below also covers a folder that
    // could not be made.
    std::filesystem::create_directories(folder, ec);
    const int n = static_cast<int>(test.tasks.size());
    if (!files::writeAtomic(folder / "test.txt", bytes) || !writeTestSettings(folder, test.settings, n)) {
        std::fprintf(err, "%s: cannot be written\n", folder.c_str());
        return 1;
    }
    // A source given as a bare name such as "quiz.txt" has an empty parent path; its folder is
    // then the current one.
    const auto sourceFolder = source.parent_path().empty() ? std::filesystem::path(".") : source.parent_path();
    // A picture that cannot be copied is only reported: the verb still ends with 0.
    for (const auto& name : copyTestPictures(sourceFolder, folder, n))
        std::fprintf(err, "%s: the picture %s cannot be copied into the test\n", source.c_str(), name.c_str());
    std::fprintf(out, "%s: %d tasks\n", folder.c_str(), n);
    return 0;
}

int decompileVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.empty()) return usage(err);
    const std::filesystem::path folder = args[0];
    TTest test;
    if (!loadCanonical(folder, test, err)) return 1;
    TestSource source;
    source.title = test.title;
    // Tasks are numbered from 1 in TTest and from 0 in the vector, so task t lands at index t - 1,
    // where printSource looks for it.
    for (int t = 1; t <= test.taskCount; ++t) source.tasks.push_back(test.tasks[t]);
    source.settings = TTestSettings::defaults(test.taskCount, 0);
    readTestSettings(folder, test.taskCount, 0, source.settings);
    const std::string printed = printSource(source);
    if (const std::string fault = roundTripFault(test, source, printed); !fault.empty()) {
        std::fprintf(err, "%s: %s\n", folder.c_str(), fault.c_str());
        return 1;
    }
    return writeOutput(printed, out, err);
}

int keyVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.empty()) return usage(err);
    TTest test;
    if (!loadCanonical(args[0], test, err)) return 1;
    std::string key;
    // One line per task, its number and a colon before the answer; the whole key is built before
    // writeOutput sends it.
    for (int t = 1; t <= test.taskCount; ++t) key += std::to_string(t) + ": " + answerKey(test.tasks[t]) + "\n";
    return writeOutput(key, out, err);
}

} // namespace kit
