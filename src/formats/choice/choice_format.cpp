#include "formats/choice/choice_format.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include <algorithm>

namespace {

int selectedCount(const TTaskOutcome& o, int windows)
{
    int n = 0;
    for (int k = 1; k <= windows; ++k)
        if (o.selected[static_cast<std::size_t>(k)]) ++n;
    return n;
}


// A correct window the pupil missed, shown as a hint; the run then waits.
void showMissed(FormatContext& c, int k)
{
    TRunState& run = c.program.run;
    if (!run.windowAnsweredCorrectly[static_cast<std::size_t>(k)]) {
        c.stage.area.tintWindow(k, Tint::Hint);
        run.windowHint[static_cast<std::size_t>(k)] = true;
    }
    run.wait = true;
}

} // namespace

Text ChoiceFormat::captionOf(TTaskFormat kind, const TTestTask& t)
{
    if (kind == TTaskFormat::SingleChoice) return cpText("Одиничний вибір");
    if (kind == TTaskFormat::MultipleChoiceN) return cpText("Множинний вибір-") + std::to_string(t.correctCount);
    return cpText("Множинний вибір");
}

bool isCorrectWindow(const TTestTask& t, int k)
{
    const int letter = t.letters[static_cast<std::size_t>(k)] - 'A';
    const int correct = t.format == TTaskFormat::SingleChoice ? 1 : t.correctCount;
    return letter >= 0 && letter < correct;
}

void ChoiceFormat::rearrangeAfterHint(TTestTask& t, Random& random)
{
    if (kind_ == TTaskFormat::MultipleChoiceN) return;
    const int a = t.count;
    for (int i = 1; i <= a; ++i) {
        const int r = random(a) + 1;
        std::swap(t.variants[i], t.variants[r]);
        std::swap(t.correct[i], t.correct[r]);
        std::swap(t.letters[i], t.letters[r]);
    }
}

void ChoiceFormat::present(FormatContext& c)
{
    Program& p = c.program;
    const TTestTask& t = p.currentTask();
    p.currentOutcome().selected.fill(false);
    const std::vector<Text> texts = windowTexts(t.variants, windowsOf(t));
    c.stage.area.showAnswerWindows(texts);
    p.run.taskAreaLocked = false;
    p.run.answerReady = false;
    setOkOn(c, false);
}

bool ChoiceFormat::selectionAllowed(int selected, int required) const
{
    if (kind_ == TTaskFormat::SingleChoice) return selected == 0;
    if (kind_ == TTaskFormat::MultipleChoiceN) return selected < required;
    return true;
}

void ChoiceFormat::click(FormatContext& c, int k)
{
    Program& p = c.program;
    TRunState& run = p.run;
    const TTestTask& t = p.currentTask();
    TTaskOutcome& o = p.currentOutcome();
    const int windows = windowsOf(t);
    if (k < 1 || k > windows) return;
    if (anyHint(run)) {
        run.windowHint.fill(false);
        run.windowAnsweredCorrectly.fill(false);
        run.taskAreaLocked = true;
        c.control.showTaskAgain();
        return;
    }
    auto& sel = o.selected[static_cast<std::size_t>(k)];
    if (sel) {
        c.stage.area.untintWindow(k);
        sel = false;
    } else if (selectionAllowed(selectedCount(o, windows), t.correctCount)) {
        c.stage.area.tintWindow(k, Tint::Selected);
        sel = true;
    }
    const int count = selectedCount(o, windows);
    run.answerReady = count >= 1;
    setOkOn(c, kind_ == TTaskFormat::MultipleChoiceN ? count == t.correctCount : count >= 1);
    if (freeNavigationMode(p.settings.mode)) setSkipActive(c, !run.answerReady);
    if (kind_ == TTaskFormat::MultipleChoiceN && count < t.correctCount) run.answerReady = false;
}

void ChoiceFormat::judgeSingle(FormatContext& c)
{
    Program& p = c.program;
    const TWorkMode mode = p.settings.mode;
    const TTestTask& t = p.currentTask();
    TTaskOutcome& o = p.currentOutcome();
    ++p.run.itemsCounted;
    resetWaitAfterJudging(c);
    for (int k = 1; k <= windowsOf(t); ++k) {
        const bool sel = o.selected[static_cast<std::size_t>(k)];
        const bool cor = isCorrectWindow(t, k);
        if (sel) o.answerRecord = Text(1, static_cast<char>(t.letters[static_cast<std::size_t>(k)]));
        if (cor && sel && (mode == TWorkMode::Hint || mode == TWorkMode::Training))
            c.stage.area.tintWindow(k, Tint::CorrectSelected);
        if (!cor && sel) {
            if (feedbackShown(mode)) c.stage.area.tintWindow(k, Tint::WrongSelected);
            bookGuessableError(p);
        }
        if (cor && !sel && mode == TWorkMode::Hint) showMissed(c, k);
        p.run.windowHint[static_cast<std::size_t>(k)] = false;
    }
}

void ChoiceFormat::judgeMultiple(FormatContext& c)
{
    Program& p = c.program;
    TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    const TTestTask& t = p.currentTask();
    TTaskOutcome& o = p.currentOutcome();
    const bool anyNumber = kind_ == TTaskFormat::MultipleChoice;
    resetWaitAfterJudging(c);
    const int before = run.itemsCounted;
    Text letters;
    for (int k = 1; k <= windowsOf(t); ++k) {
        const auto w = static_cast<std::size_t>(k);
        const bool sel = o.selected[w];
        const bool cor = isCorrectWindow(t, k);
        bool counted = false;
        if (sel) letters.push_back(static_cast<char>(t.letters[w]));
        if (cor && sel) {
            if (mode == TWorkMode::Hint || mode == TWorkMode::Training) {
                run.windowAnsweredCorrectly[w] = true;
                c.stage.area.tintWindow(k, Tint::CorrectSelected);
            }
            counted = true;
        }
        if (!cor && sel) {
            if (feedbackShown(mode)) {
                run.windowHint[w] = false;
                c.stage.area.tintWindow(k, Tint::WrongSelected);
            }
            bookGuessableError(p);
            counted = true;
        }
        if (cor && !sel) {
            if (anyNumber) bookGuessableError(p);
            if (mode == TWorkMode::Hint) showMissed(c, k);
            counted = anyNumber;
        }
        if (counted) ++run.itemsCounted;
        run.windowHint[w] = false;
    }
    std::sort(letters.begin(), letters.end());
    o.answerRecord += letters;
    if (anyNumber) o.countedItems = std::max(run.itemsCounted - before, o.errors);
}

bool ChoiceFormat::judge(FormatContext& c)
{
    Program& p = c.program;
    if (p.run.skip) {
        setSkipActive(c, false);
    } else if (kind_ == TTaskFormat::SingleChoice) {
        judgeSingle(c);
    } else {
        judgeMultiple(c);
    }
    TTaskOutcome& o = p.currentOutcome();
    o.selectionMarks.clear();
    for (int k = 1; k <= windowsOf(p.currentTask()); ++k)
        o.selectionMarks.push_back(o.selected[static_cast<std::size_t>(k)] ? '1' : '0');
    p.run.answerReady = false;
    showRunProgress(c);
    return true;
}

void ChoiceFormat::skip(FormatContext& c)
{
    Program& p = c.program;
    const int items = kind_ == TTaskFormat::SingleChoice ? 1 : p.currentTask().items;
    p.run.itemsCounted += items;
    p.run.errorTotal += items;
    p.currentOutcome().errors = items;
    p.run.skip = true;
    c.control.startJudging();
}

void ChoiceFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.program.currentTask();
    for (int k = 1; k <= windowsOf(t); ++k)
        if (isCorrectWindow(t, k)) {
            c.stage.area.tintWindow(k, Tint::Hint);
            c.program.run.windowHint[static_cast<std::size_t>(k)] = true;
        }
}

void ChoiceFormat::presentForReview(FormatContext& c)
{
    // A recorded run keeps its tasks under their numbers in the test file.
    const int number = c.program.order[static_cast<std::size_t>(c.program.run.position)];
    const TTestTask& t = c.program.task(number);
    const TTaskOutcome& o = c.program.outcome(number);
    const std::vector<Text> texts = windowTexts(t.variants, windowsOf(t));
    c.stage.controls.showFormatCaption(captionOf(kind_, t), false);
    c.stage.area.showAnswerWindows(texts);
    for (int k = 1; k <= windowsOf(t); ++k)
        if (byteAt(o.selectionMarks, static_cast<std::size_t>(k)) == '1') c.stage.area.tintWindow(k, Tint::Selected);
}

bool ChoiceFormat::hasAnswer(const FormatContext& c) const
{
    const Program& p = c.program;
    return selectedCount(p.outcome(p.run.position), windowsOf(p.task(p.run.position))) > 0;
}

std::vector<PupilAct> ChoiceFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.program.task(c.program.run.position);
    std::vector<PupilAct> acts;
    for (char letter : answer) {
        int window = 0;
        for (int k = 1; k <= windowsOf(t); ++k)
            if (t.letters[static_cast<std::size_t>(k)] == letter) window = k;
        if (window == 0) return {};
        acts.push_back({ActKind::WindowClick, window, 0, {}});
    }
    return acts;
}
