/*
 * Builds programs in memory that stand at a chosen point of a test run, so that results can be
 * recorded and read without playing a run through. The task builders fill slots counted from 1,
 * and openedTest puts their tasks into a program whose test folder it creates on disk.
 * presentInOrder then rearranges them and judge stores outcomes by position. endRun comes last,
 * because it sums what judge stored and overwrites the run's totals. linesOf works apart from
 * these, cutting recorded bytes into lines for comparison.
 */
#include "results_fixture.h"

#include <algorithm>

namespace {

TTestTask base(TTaskFormat format, const char* text)
{
    TTestTask t;
    t.format = format;
    t.text = cpText(text);
    return t;
}

void fill(TTestTask::Slots<Text>& slots, const std::vector<const char*>& texts)
{
    // Slots count from 1, so text k lands in slot k + 1 and slot 0 stays as it was constructed.
    for (std::size_t k = 0; k < texts.size(); ++k) slots[k + 1] = cpText(texts[k]);
}

} // namespace

TTestTask singleChoice(const char* text, std::vector<const char*> variants)
{
    TTestTask t = base(TTaskFormat::SingleChoice, text);
    t.count = static_cast<int>(variants.size());
    fill(t.variants, variants);
    // The right answer is the first variant given, so callers list it first.
    t.correct[1] = t.variants[1];
    t.items = 1;
    return t;
}

TTestTask multipleChoice(const char* text, std::vector<const char*> variants, int correct)
{
    TTestTask t = base(TTaskFormat::MultipleChoice, text);
    t.count = static_cast<int>(variants.size());
    fill(t.variants, variants);
    // The first variants are the right ones: with four variants and correct = 2, slots 1 and 2 are
    // filled. correct must not exceed the number of variants.
    for (int k = 1; k <= correct; ++k) t.correct[k] = t.variants[k];
    t.correctCount = correct;
    t.items = correct;
    return t;
}

TTestTask directEntry(const char* text, std::vector<const char*> prompts)
{
    TTestTask t = base(TTaskFormat::DirectEntry, text);
    t.count = static_cast<int>(prompts.size());
    fill(t.variants, prompts);
    t.items = t.count;
    return t;
}

TTestTask sequenceTask(const char* text, std::vector<const char*> items)
{
    TTestTask t = base(TTaskFormat::Sequence, text);
    t.count = static_cast<int>(items.size());
    fill(t.variants, items);
    fill(t.correct, items);
    t.items = t.count;
    return t;
}

TTestTask matching(const char* text, std::vector<const char*> lefts, std::vector<const char*> counterparts)
{
    TTestTask t = base(TTaskFormat::Matching, text);
    fill(t.variants, lefts);
    fill(t.counterparts, counterparts);
    fill(t.correct, counterparts);
    // count is one more than the number of pairs, while items equals it: three lefts give count 4
    // and items 3.
    t.count = static_cast<int>(lefts.size()) + 1;
    t.items = static_cast<int>(lefts.size());
    return t;
}

TTestTask restoration(const char* text, const char* grid, int gaps)
{
    TTestTask t = base(TTaskFormat::Restoration, text);
    t.variants[2] = cpText(grid);
    t.counterparts[1] = cpText("абвгд");
    t.count = 6;
    // Taken from the caller and not counted in the grid, so the two have to be kept in step by
    // hand.
    t.items = gaps;
    return t;
}

TTestTask completion(const char* text, const char* passage, int blanks)
{
    TTestTask t = base(TTaskFormat::Completion, text);
    t.variants[1] = cpText(passage);
    t.count = 1;
    t.blankCount = blanks;
    t.items = blanks;
    return t;
}

std::unique_ptr<Program> openedTest(const std::filesystem::path& programFolder, TWorkMode mode,
                                    std::vector<TTestTask> tasks)
{
    auto p = std::make_unique<Program>();
    p->programFolder = programFolder;
    // A fixed seed makes the random choices repeat from one test run to the next.
    p->random.seed(7);
    p->sets.setName = "Набір";
    p->sets.testName = "Тест";
    p->sets.testFolder = programFolder / "Base_U" / "Набір" / "Тест";
    std::filesystem::create_directories(p->sets.testFolder);
    p->test.folder = p->sets.testFolder;
    p->test.title = cpText("Перевірка");
    p->test.taskCount = static_cast<int>(tasks.size());
    for (std::size_t t = 0; t < tasks.size(); ++t) p->test.tasks[t + 1] = tasks[t];
    presentLoadedTest(*p);
    p->settings = TTestSettings::defaults(p->test.taskCount, 47302);
    p->settings.mode = mode;
    for (int t = 0; t <= kMaxTasks; ++t) p->order[static_cast<std::size_t>(t)] = t;
    // The mode's numeric value indexes the letters, so it has to lie within the string; a mode
    // added to the enum needs a letter here.
    p->run.resultName = mode == TWorkMode::ControlWork ? "a123" : std::string(1, "XYaZV"[static_cast<int>(mode)]) + "123";
    p->run.pupilName = cpText("Петренко І.І.");
    p->run.attempts = mode == TWorkMode::Credit ? 1 : 0;
    return p;
}

void presentInOrder(Program& p, const std::vector<int>& order)
{
    // Tasks are read in file order from test, not from presented, so a second call does not
    // reorder an already reordered list. With {3, 1, 2}, position 1 shows file task 3 and position
    // 2 file task 1. Positions past the end of order keep what they had.
    const TTest original = p.test;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        p.presented[static_cast<std::size_t>(position)] = original.tasks[static_cast<std::size_t>(order[i])];
        p.order[static_cast<std::size_t>(position)] = order[i];
    }
    p.run.sorted = true;
}

void judge(Program& p, int position, int errors, const char* answerRecord)
{
    TTaskOutcome& o = p.outcome(position);
    o.done = true;
    o.errors = errors;
    o.answerRecord = cpText(answerRecord);
}

void endRun(Program& p)
{
    int items = 0, errors = 0;
    for (int t = 1; t <= p.taskCount(); ++t) {
        if (!p.outcome(t).done) continue;
        // A countedItems of 0 means none was set, and the task's own items count instead. Three
        // single choice tasks judged with 0, 1 and 0 errors give 3 items and 1 error.
        items += p.outcome(t).countedItems != 0 ? p.outcome(t).countedItems : p.task(t).items;
        errors += p.outcome(t).errors;
    }
    p.run.itemsCounted = items;
    p.run.errorTotal = errors;
    p.run.elapsedSeconds = 75;
    p.run.position = p.taskCount() + 1;
    // Tasks skipped above as not done are still included here, though they add nothing to the
    // items and errors.
    p.run.completedCount = p.taskCount();
    p.run.phase = RunPhase::Ended;
}

std::vector<Text> linesOf(const Text& bytes)
{
    std::vector<Text> lines;
    std::size_t at = 0;
    // A closing CR LF adds no empty line after it, but two in a row give an empty line between
    // them. Empty input gives no lines, and a last piece without CR LF is kept.
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == Text::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}
