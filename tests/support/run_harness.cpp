/*
 * Plays whole runs of the real engine against a fake stage and a controlled clock. The harness
 * writes a test into a temporary folder, opens it as the program would, and then turns letters or
 * answer texts into clicks and acts. After opening, each OK and each act it settles the clock, so
 * a test looks at a run that has come to rest. The task builders above it supply the content.
 */
#include "support/run_harness.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/choice/choice_format.h"
#include "formats/test_file.h"
#include "support/temp_folder.h"

#include <stdexcept>

namespace {

// The first variants listed are the right ones: with four variants and correct 2, slots 1 and 2
// are copied to t.correct and items is 2. Slots count from 1, and correct must not exceed the
// number of variants.
TTestTask choiceTask(TTaskFormat format, const std::string& text, const std::vector<std::string>& variants,
                     int correct)
{
    TTestTask t;
    t.format = format;
    t.text = cpText(text);
    t.count = t.countLine = static_cast<int>(variants.size());
    for (std::size_t k = 0; k < variants.size(); ++k) t.variants[k + 1] = cpText(variants[k]);
    for (int k = 1; k <= correct; ++k) t.correct[static_cast<std::size_t>(k)] = t.variants[static_cast<std::size_t>(k)];
    t.correctCount = correct;
    t.items = correct;
    return t;
}

} // namespace

TTestTask singleChoiceTask(const std::string& text, const std::vector<std::string>& variants)
{
    return choiceTask(TTaskFormat::SingleChoice, text, variants, 1);
}

TTestTask multipleChoiceTask(const std::string& text, const std::vector<std::string>& variants, int correct,
                             bool numberShown)
{
    return choiceTask(numberShown ? TTaskFormat::MultipleChoiceN : TTaskFormat::MultipleChoice, text, variants,
                      correct);
}

// With n 2 and variants 3 the second task is "Task 2" with "variant 1 of 2" to "variant 3 of 2",
// the first being right.
std::vector<TTestTask> singleChoiceTasks(int n, int variants)
{
    std::vector<TTestTask> tasks;
    for (int t = 1; t <= n; ++t) {
        std::vector<std::string> texts;
        for (int v = 1; v <= variants; ++v) texts.push_back("variant " + std::to_string(v) + " of " + std::to_string(t));
        tasks.push_back(singleChoiceTask("Task " + std::to_string(t), texts));
    }
    return tasks;
}

TTestSettings runSettings(int n, TWorkMode mode)
{
    TTestSettings s = TTestSettings::defaults(n, 0);
    s.mode = mode;
    // The mode is held twice, as enum and as number, and both must agree.
    s.storedMode = static_cast<int>(mode);
    s.personification = false;
    return s;
}

std::filesystem::path installTest(const std::filesystem::path& programFolder, const std::string& set,
                                  const std::string& test, const std::vector<TTestTask>& tasks,
                                  const TTestSettings& settings, std::uint64_t seed)
{
    const auto folder = baseFolder(programFolder) / set / test;
    std::filesystem::create_directories(folder);
    // The writer gets its own generator, apart from the one the run draws from.
    Random random(seed);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(cpText("Test"), tasks, random, &bytes, &problem))
        throw std::runtime_error("task " + std::to_string(problem.task) + ": " + problem.reason);
    // Settings are written only once test.txt is in place; a failure of either throws, so no
    // scenario goes on with half a test.
    if (!files::writeAtomic(folder / "test.txt", bytes) ||
        !writeTestSettings(folder, settings, static_cast<int>(tasks.size())))
        throw std::runtime_error("the test cannot be written");
    return folder;
}

RunHarness::RunHarness(const std::vector<TTestTask>& tasks, const TTestSettings& settings, std::uint64_t seed)
    : folder_(makeTempFolder("run")), program_(std::make_unique<Program>())
{
    // The seed is not passed on here; it goes to the run's generator below.
    installTest(folder_, "Set", "Test", tasks, settings);
    Program& p = *program_;
    p.programFolder = folder_;
    p.random.seed(seed);
    p.reseedEachRun = false;
    p.sets.setName = "Set";
    engine_ = std::make_unique<RunEngine>(p, stage_.ports(), clock_, formats_);
    // The engine needs the clock to be built and the clock needs the engine to settle, so they are
    // joined here, before the test opens.
    clock_.attach(*engine_);
    opened_ = engine_->openTest("Test").tasks;
    settle();
}

RunHarness::~RunHarness()
{
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void RunHarness::settle()
{
    // Throwing makes a run that never comes to rest fail its test at once.
    if (!clock_.settle()) throw std::runtime_error("the run does not settle");
}

void RunHarness::pressOk()
{
    engine_->pressOk();
    settle();
}

// Looks the letter up in the current task: if letters[3] is 'A', the answer is window 3.
int RunHarness::windowOf(char letter)
{
    const TTestTask& t = program_->currentTask();
    for (int k = 1; k <= t.count; ++k)
        if (t.letters[static_cast<std::size_t>(k)] == static_cast<unsigned char>(letter)) return k;
    throw std::runtime_error(std::string("no window holds ") + letter);
}

// Does not settle; answer does so once, through pressOk, after its last letter.
void RunHarness::click(char letter) { engine_->clickWindow(windowOf(letter)); }

void RunHarness::answer(const std::string& letters)
{
    for (char l : letters) click(l);
    pressOk();
}

void RunHarness::act(const PupilAct& act)
{
    engine_->act(act);
    settle();
}

// Lets the current format translate the answer into acts and performs them one by one, without
// pressing OK. An empty answer does nothing, but a text that yields no acts throws.
void RunHarness::give(const std::string& answerUtf8)
{
    FormatContext c = engine_->context();
    const std::vector<PupilAct> acts = engine_->currentFormat().actsForAnswer(c, cpText(answerUtf8));
    if (acts.empty() && !answerUtf8.empty()) throw std::runtime_error("the task cannot take " + answerUtf8);
    for (const PupilAct& a : acts) act(a);
}

void RunHarness::answerWith(const std::string& answerUtf8)
{
    give(answerUtf8);
    pressOk();
}

// Fits tasks with one right variant; with two, answer needs both letters.
void RunHarness::answerRight() { answer("A"); }

void RunHarness::answerWrong() { answer("B"); }

// The run's position is a place in the order, which holds the task number.
int RunHarness::currentNumber() const { return program_->order[static_cast<std::size_t>(program_->run.position)]; }

// With three tasks, positions 0 and 4 give false, and so does a locked task area.
bool RunHarness::presenting() const
{
    const TRunState& run = program_->run;
    return run.position >= 1 && run.position <= program_->taskCount() && !run.taskAreaLocked;
}
