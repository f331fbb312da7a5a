/*
 * Runs a choice task from showing its windows to judging and later review. Clicks change
 * outcome.selected, judging compares it with the letters that travel with the variants, and the
 * result is kept both as letters, which do not depend on the shuffle, and as marks by window for
 * the review. A skipped task is booked before judging starts, and step.skip keeps judge from
 * counting it again. Windows are numbered from 1 throughout.
 */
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
    if (!c.step.windowAnsweredCorrectly[static_cast<std::size_t>(k)]) {
        c.stage.area.tintWindow(k, Tint::Hint);
        c.step.windowHint[static_cast<std::size_t>(k)] = true;
    }
    // The run waits even when the window was already answered correctly and gets no new tint.
    c.step.wait = true;
}

} // namespace

Text ChoiceFormat::captionOf(TTaskFormat kind, const TTestTask& t)
{
    if (kind == TTaskFormat::SingleChoice) return cpText("Одиничний вибір");
    if (kind == TTaskFormat::MultipleChoiceN) return cpText("Множинний вибір-") + std::to_string(t.correctCount);
    return cpText("Множинний вибір");
}

// The correct variants carry the first letters from 'A' on, wherever a shuffle has put them. With
// correctCount 2, 'A' and 'B' are correct and 'C' is not; single choice accepts 'A' alone and does
// not use correctCount.
bool isCorrectWindow(const TTestTask& t, int k)
{
    const int letter = t.letters[static_cast<std::size_t>(k)] - 'A';
    const int correct = t.format == TTaskFormat::SingleChoice ? 1 : t.correctCount;
    return letter >= 0 && letter < correct;
}

void ChoiceFormat::rearrangeAfterHint(TTestTask& t, Random& random)
{
    // The N format keeps its order after a hint. In the others text, correct text and letter are
    // swapped together, or isCorrectWindow would answer for the wrong variant.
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
    const TTestTask& t = c.task;
    // A task shown again starts with nothing chosen, so Ok stays off until a click turns it on.
    c.outcome.selected.fill(false);
    const std::vector<Text> texts = windowTexts(t.variants, windowsOf(t));
    c.stage.area.showAnswerWindows(texts);
    c.step.taskAreaLocked = false;
    c.step.answerReady = false;
    setOkOn(c, false);
}

// Asked only when a window is to be added, with the count before the click. In single choice the
// chosen window must therefore be released before another can be taken; with N = 3 a fourth click
// changes nothing.
bool ChoiceFormat::selectionAllowed(int selected, int required) const
{
    if (kind_ == TTaskFormat::SingleChoice) return selected == 0;
    if (kind_ == TTaskFormat::MultipleChoiceN) return selected < required;
    return true;
}

void ChoiceFormat::click(FormatContext& c, int k)
{
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    const int windows = windowsOf(t);
    if (k < 1 || k > windows) return;
    // While a hint is on show, a click chooses nothing: it clears the hint, locks the area and has
    // the task shown again.
    if (anyHint(c.step)) {
        c.step.windowHint.fill(false);
        c.step.windowAnsweredCorrectly.fill(false);
        c.step.taskAreaLocked = true;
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
    c.step.answerReady = count >= 1;
    setOkOn(c, kind_ == TTaskFormat::MultipleChoiceN ? count == t.correctCount : count >= 1);
    // Skip is set from answerReady before the next line clears it for an unfinished N choice. With
    // 1 of 3 windows chosen, Skip is already inactive while Ok is still off.
    if (freeNavigationMode(c.settings.mode)) setSkipActive(c, !c.step.answerReady);
    if (kind_ == TTaskFormat::MultipleChoiceN && count < t.correctCount) c.step.answerReady = false;
}

// Counts one item whatever the answer. The wait is reset before the loop because showMissed may
// set it again inside.
void ChoiceFormat::judgeSingle(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    ++c.tally.itemsCounted;
    resetWaitAfterJudging(c);
    for (int k = 1; k <= windowsOf(t); ++k) {
        const bool sel = o.selected[static_cast<std::size_t>(k)];
        const bool cor = isCorrectWindow(t, k);
        if (sel) o.answerRecord = Text(1, static_cast<char>(t.letters[static_cast<std::size_t>(k)]));
        if (cor && sel && (mode == TWorkMode::Hint || mode == TWorkMode::Training))
            c.stage.area.tintWindow(k, Tint::CorrectSelected);
        if (!cor && sel) {
            if (feedbackShown(mode)) c.stage.area.tintWindow(k, Tint::WrongSelected);
            bookGuessableError(c);
        }
        if (cor && !sel && mode == TWorkMode::Hint) showMissed(c, k);
        c.step.windowHint[static_cast<std::size_t>(k)] = false;
    }
}

// With any number of answers, a missed correct window is an error just as a wrong choice is. With
// 2 correct windows, one chosen and one missed, plus a wrong one chosen, 3 items are counted and 2
// errors booked. In the N format only chosen windows count: Ok needs exactly N of them, so a
// missed window already shows as a wrong choice in its place.
void ChoiceFormat::judgeMultiple(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    const bool anyNumber = kind_ == TTaskFormat::MultipleChoice;
    resetWaitAfterJudging(c);
    const int before = c.tally.itemsCounted;
    Text letters;
    for (int k = 1; k <= windowsOf(t); ++k) {
        const auto w = static_cast<std::size_t>(k);
        const bool sel = o.selected[w];
        const bool cor = isCorrectWindow(t, k);
        bool counted = false;
        if (sel) letters.push_back(static_cast<char>(t.letters[w]));
        if (cor && sel) {
            if (mode == TWorkMode::Hint || mode == TWorkMode::Training) {
                c.step.windowAnsweredCorrectly[w] = true;
                c.stage.area.tintWindow(k, Tint::CorrectSelected);
            }
            counted = true;
        }
        if (!cor && sel) {
            if (feedbackShown(mode)) {
                c.step.windowHint[w] = false;
                c.stage.area.tintWindow(k, Tint::WrongSelected);
            }
            bookGuessableError(c);
            counted = true;
        }
        if (cor && !sel) {
            if (anyNumber) bookGuessableError(c);
            if (mode == TWorkMode::Hint) showMissed(c, k);
            counted = anyNumber;
        }
        if (counted) ++c.tally.itemsCounted;
        c.step.windowHint[w] = false;
    }
    // Windows are visited in their shuffled order; sorting makes the same choice give the same
    // record, so "CA" becomes "AC".
    std::sort(letters.begin(), letters.end());
    o.answerRecord += letters;
    // The number of counted items is never left below the number of errors.
    if (anyNumber) o.countedItems = std::max(c.tally.itemsCounted - before, o.errors);
}

bool ChoiceFormat::judge(FormatContext& c)
{
    // The skip method has already booked the items and errors, so nothing is judged here; the
    // marks below are still written.
    if (c.step.skip) {
        setSkipActive(c, false);
    } else if (kind_ == TTaskFormat::SingleChoice) {
        judgeSingle(c);
    } else {
        judgeMultiple(c);
    }
    TTaskOutcome& o = c.outcome;
    o.selectionMarks.clear();
    for (int k = 1; k <= windowsOf(c.task); ++k)
        o.selectionMarks.push_back(o.selected[static_cast<std::size_t>(k)] ? '1' : '0');
    c.step.answerReady = false;
    showRunProgress(c);
    return true;
}

// The whole task is booked as wrong: one item in single choice, otherwise as many as the task has.
// Totals and step.skip must be set before startJudging, since judge relies on both.
void ChoiceFormat::skip(FormatContext& c)
{
    const int items = kind_ == TTaskFormat::SingleChoice ? 1 : c.task.items;
    c.tally.itemsCounted += items;
    c.tally.errorTotal += items;
    c.outcome.errors = items;
    c.step.skip = true;
    c.control.startJudging();
}

// Marks all correct windows at once; the flags set here are those click clears before it has the
// task shown again.
void ChoiceFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.task;
    for (int k = 1; k <= windowsOf(t); ++k)
        if (isCorrectWindow(t, k)) {
            c.stage.area.tintWindow(k, Tint::Hint);
            c.step.windowHint[static_cast<std::size_t>(k)] = true;
        }
}

void ChoiceFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    const std::vector<Text> texts = windowTexts(t.variants, windowsOf(t));
    c.stage.controls.showFormatCaption(captionOf(kind_, t), false);
    c.stage.area.showAnswerWindows(texts);
    // The choice comes from the marks judge stored, not from outcome.selected. Where the marks are
    // empty or too short byteAt gives 0, and the window stays untinted.
    for (int k = 1; k <= windowsOf(t); ++k)
        if (byteAt(o.selectionMarks, static_cast<std::size_t>(k)) == '1') c.stage.area.tintWindow(k, Tint::Selected);
}

// One chosen window is enough, even in the N format, where Ok needs all N.
bool ChoiceFormat::hasAnswer(const FormatContext& c) const
{
    return selectedCount(c.outcome, windowsOf(c.task)) > 0;
}

// Turns recorded letters into clicks on the windows where those letters now stand: with the
// windows lettered C, B, A, the answer "AC" gives clicks on 3 and 1. A letter found on no window
// voids the whole list, so half an answer is never returned. The clicks fit a task with nothing
// chosen yet, as a click on a chosen window releases it.
std::vector<PupilAct> ChoiceFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.task;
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
