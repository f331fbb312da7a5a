/*
 * Prints a recorded run as text, lists the archives in a test's folder and moves an archive back.
 * The three verbs find the test folder from their first three arguments. A review fills one
 * Program in steps: the test, then its settings, then the recorded result, from which reviewText
 * builds the whole report before anything is written out. A restore uses the test only for its
 * number of tasks. Wrong usage returns 2 and a folder, result or archive that cannot be used
 * returns 1.
 */
#include "kit/review.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "formats/registry.h"
#include "formats/test_file.h"
#include "results/interactive_result.h"
#include "results/result_archive.h"
#include "results/result_reader.h"
#include "run/result_review.h"

#include <filesystem>

namespace kit {
namespace {

std::string utf8(const Text& text) { return cp1251::toUtf8(text); }

std::string quoted(const Text& text) { return "«" + utf8(text) + "»"; }

// Reads three arguments without checking that they exist, so each verb tests args.size() before
// calling it.
std::filesystem::path testFolderOf(const Args& args)
{
    return baseFolder(args[0]) / args[1] / args[2];
}

// Loads the test and its settings as the program opens it for a review.
bool openForReview(const std::filesystem::path& folder, Program& p, std::FILE* err)
{
    const LoadResult loaded = loadTest(folder, p.test, p.random, nullptr, LoadOptions{false});
    if (!loaded.loaded()) {
        std::fprintf(err, "%s: %s\n", folder.c_str(), utf8(loadFailureMessage(loaded.failure)).c_str());
        return false;
    }
    // The defaults depend on the task count, so the test has to be loaded before this. The test's
    // own settings are then read into the same object.
    p.settings = TTestSettings::defaults(p.test.taskCount, 0);
    readTestSettings(folder, p.test.taskCount, 0, p.settings);
    p.sets.testFolder = folder;
    return true;
}

// A recorded task of no format the program knows has no caption and no lines of its own.
Text captionOf(const TTestTask& t)
{
    const FormatDefinition* format = findFormat(t.format);
    return format ? format->caption(t) : Text();
}

std::string answerLines(const TTestTask& t, const TTaskOutcome& o)
{
    const FormatDefinition* format = findFormat(t.format);
    return format ? format->reviewLines(t, o) : std::string();
}

// A task that was not done is reported as such before its errors are looked at. With 2 errors in a
// task of 5 items the text is "wrong, 2 of 5 items".
std::string verdict(const TTestTask& t, const TTaskOutcome& o)
{
    if (!o.done) return "not answered";
    if (o.errors == 0) return "right";
    return "wrong, " + std::to_string(o.errors) + " of " + std::to_string(t.items) + " items";
}

} // namespace

std::string reviewText(const Program& p)
{
    const TRunState& run = p.run;
    std::string out = run.resultName + "  " + utf8(workModeCaption(run.resultMode)) + "\n";
    out += "pupil: " + (run.pupilName.empty() ? std::string("-") : utf8(run.pupilName));
    if (!run.pupilClass.empty()) out += " (" + utf8(run.pupilClass) + ")";
    out += "\nsaved: " + utf8(run.savedDate) + " " + utf8(run.savedTime) + ", " + std::to_string(run.elapsedSeconds) +
           " s\n";
    out += "tasks: " + std::to_string(p.taskCount()) + ", completed: " + std::to_string(run.savedCompleted) +
           ", order: " + (run.sorted ? "shuffled" : "as in the test") + "\n";
    // Modes that keep no task blocks get this one line in place of the list; the counts at the end
    // are printed for them too.
    if (!keepsTaskBlocks(static_cast<int>(run.resultMode))) {
        out += "this mode records no tasks\n";
    } else {
        int right = 0;
        for (int position = 1; position <= p.taskCount(); ++position) {
            // Positions count from 1, and order gives the task number at each. If order[1] is 7,
            // the first line reads "1. task 7", and the outcome shown is that of task 7.
            const int number = p.order[static_cast<std::size_t>(position)];
            const TTestTask& t = p.task(number);
            const TTaskOutcome& o = p.outcome(number);
            // The same test as in verdict(): a task left undone also has no errors to show, so the
            // error count alone would not do.
            if (o.done && o.errors == 0) ++right;
            out += std::to_string(position) + ". task " + std::to_string(number) + "  " +
                   utf8(captionOf(t)) + "  " + verdict(t, o) + "\n";
            out += "   " + utf8(t.text) + "\n";
            out += "   answer: " + quoted(o.answerRecord) + "\n";
            out += answerLines(t, o);
        }
        out += "right: " + std::to_string(right) + " of " + std::to_string(p.taskCount()) + " tasks\n";
    }
    const RunScore score = reviewScore(p);
    out += "items: " + std::to_string(run.itemsCounted) + ", errors: " + std::to_string(run.errorTotal) +
           ", score: " + std::to_string(score.score);
    if (score.gradeShown) out += ", grade: " + std::to_string(score.grade);
    out += "\n";
    return out;
}

int reviewVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.size() < 4) {
        std::fprintf(err, "usage: sot-kit review PROGRAM_FOLDER SET TEST RESULT\n");
        return 2;
    }
    auto p = std::make_unique<Program>();
    p->programFolder = args[0];
    if (!openForReview(testFolderOf(args), *p, err)) return 1;
    // Collects what is reported while the result is read. None of it is printed; a failure gets
    // the one line below.
    RecordedMessages messages;
    if (!readResult(*p, args[3], messages).loaded) {
        std::fprintf(err, "%s: no result %s can be read\n", testFolderOf(args).c_str(), args[3].c_str());
        return 1;
    }
    return writeOutput(reviewText(*p), out, err);
}

int archivesVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.size() < 3) {
        std::fprintf(err, "usage: sot-kit archives PROGRAM_FOLDER SET TEST\n");
        return 2;
    }
    const auto folder = testFolderOf(args);
    // Tells a mistyped set or test name from a test folder that has no archives, which is no error
    // and gives an empty text.
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(err, "%s: no such test folder\n", folder.c_str());
        return 1;
    }
    std::string text;
    for (const ArchiveEntry& a : listArchives(folder))
        text += a.name + "\t" + std::to_string(a.results) + " results\t" + std::to_string(a.monitoring) +
                " monitoring files\n";
    return writeOutput(text, out, err);
}

int restoreVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.size() < 4) {
        std::fprintf(err, "usage: sot-kit restore PROGRAM_FOLDER SET TEST ARCHIVE\n");
        return 2;
    }
    const auto folder = testFolderOf(args);
    // The test's number of tasks splits its monitoring file into runs.
    Program p;
    const bool loaded = loadTest(folder, p.test, p.random, nullptr, LoadOptions{false}).loaded();
    // A test that does not load is no obstacle here: the archive is still restored, with 0 passed
    // as the number of tasks.
    const RestoreOutcome r = restoreArchive(folder, args[3], loaded ? p.test.taskCount : 0);
    if (!r.found) {
        std::fprintf(err, "%s: no archive %s (see sot-kit archives)\n", folder.c_str(), args[3].c_str());
        return 1;
    }
    for (const auto& name : r.kept)
        std::fprintf(err, "%s: kept in the archive, the test folder has a file of that name\n", name.c_str());
    for (const auto& name : r.failed) std::fprintf(err, "%s: could not be moved back\n", name.c_str());
    for (const auto& name : r.merged)
        std::fprintf(out, "%s: the archived runs were added after the later ones\n", name.c_str());
    std::fprintf(out, "restored: %d\n", r.restored);
    // Files kept in the archive or not moved make the verb return 1, even if others were restored.
    // Merged files are no failure.
    return r.kept.empty() && r.failed.empty() ? 0 : 1;
}

} // namespace kit
