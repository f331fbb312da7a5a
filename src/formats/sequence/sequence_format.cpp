#include "formats/sequence/sequence_format.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "formats/sequence/sequence_view.h"
#include <algorithm>

namespace {


SequenceView& viewOf(FormatContext& c) { return formatView<SequenceView>(c); }

unsigned char letterOfPlace(int k) { return static_cast<unsigned char>('A' + k - 1); }

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// The pupil's order lives in the outcome: it starts as the task is
// presented, and a task that comes back (after a free hint) keeps it.
bool ordered(const TTaskOutcome& o) { return o.givenLetters[1] != 0; }

void startOrder(const TTestTask& t, TTaskOutcome& o)
{
    if (ordered(o)) return;
    for (int k = 1; k <= windowsOf(t); ++k) {
        o.given[at(k)] = t.variants[at(k)];
        o.givenLetters[at(k)] = t.letters[at(k)];
    }
}

// The element letters window by window as the order stands.
Text currentLetters(const TTestTask& t, const TTaskOutcome& o)
{
    const auto& letters = ordered(o) ? o.givenLetters : t.letters;
    Text current;
    for (int k = 1; k <= windowsOf(t); ++k) current.push_back(static_cast<char>(letters[at(k)]));
    return current;
}

} // namespace

Text SequenceFormat::captionOf(const TTestTask&) { return cpText("Послідовність"); }

void SequenceFormat::present(FormatContext& c)
{
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    const int n = windowsOf(t);
    startOrder(t, o);
    // The order as presented, to tell whether the pupil has changed anything.
    o.presentedLetters = currentLetters(t, o);
    o.selected.fill(false);
    marked_ = 0;
    everMarked_ = skipped_ = false;
    c.stage.area.showAnswerWindows(windowTexts(o.given, n));
    viewOf(c).showNumberLabels(n);
    // The skip button acts only where the pupil may move freely between
    // tasks; elsewhere it must not look as if it did.
    openAnsweredAsShown(c, freeNavigationMode(c.settings.mode));
}

void SequenceFormat::unmark(FormatContext& c)
{
    if (marked_ != 0) c.outcome.selected[static_cast<std::size_t>(marked_)] = false;
    marked_ = 0;
}

void SequenceFormat::click(FormatContext& c, int k)
{
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    const int n = windowsOf(t);
    if (k < 1 || k > n || anyHint(c.step)) return;
    if (marked_ == 0) {
        marked_ = k;
        everMarked_ = true;
        o.selected[static_cast<std::size_t>(k)] = true;
        c.stage.area.tintWindow(k, Tint::Selected);
        // Touching the order takes the skip away; and while a window is
        // marked there is nothing to confirm, so OK goes dark.
        if (c.step.skip) setSkipActive(c, false);
        c.step.answerReady = false;
        setOkOn(c, false);
        return;
    }
    const auto j = static_cast<std::size_t>(marked_);
    const auto w = static_cast<std::size_t>(k);
    std::swap(o.given[j], o.given[w]);
    std::swap(o.givenLetters[j], o.givenLetters[w]);
    unmark(c);
    c.step.answerReady = true;
    setOkOn(c, true);
    // Drawn again from the current order, which also takes the yellow mark away.
    c.stage.area.showAnswerWindows(windowTexts(o.given, n));
}

bool SequenceFormat::judge(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    const int n = windowsOf(t);
    const bool untouched = !everMarked_;
    unmark(c);
    resetWaitAfterJudging(c);
    startOrder(t, o);
    // The pupil's order stays in the outcome for the result file; hint mode
    // shows the right one.
    if (mode == TWorkMode::Hint) c.stage.area.showAnswerWindows(windowTexts(t.correct, n));
    if (skipped_ && untouched) {
        c.tally.errorTotal += n;
        o.errors += n;
        c.step.wait = false;
    } else {
        for (int k = 1; k <= n; ++k) {
            const unsigned char letter = o.givenLetters[static_cast<std::size_t>(k)];
            o.answerRecord.push_back(static_cast<char>(letter));
            if (letter == letterOfPlace(k)) {
                if (mode == TWorkMode::Hint || mode == TWorkMode::Training)
                    c.stage.area.tintWindow(k, Tint::CorrectSelected);
                continue;
            }
            if (mode == TWorkMode::Training || mode == TWorkMode::Credit) c.stage.area.tintWindow(k, Tint::Wrong);
            if (mode == TWorkMode::Hint) {
                c.stage.area.tintWindow(k, Tint::Hint);
                c.step.wait = true;
            }
            bookGuessableError(c);
        }
    }
    c.tally.itemsCounted += n;
    // Confirming the order as it was presented is no guess.
    if (untouched && !skipped_) o.guessableErrors = 0;
    if (c.step.skip) setSkipActive(c, false);
    showRunProgress(c);
    c.step.answerReady = false;
    return true;
}

void SequenceFormat::skip(FormatContext& c)
{
    skipped_ = true;
    c.control.startJudging();
}

void SequenceFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.task;
    const int n = windowsOf(t);
    unmark(c);
    c.stage.area.showAnswerWindows(windowTexts(t.correct, n));
    for (int k = 1; k <= n; ++k) {
        c.stage.area.tintWindow(k, Tint::Hint);
        c.step.windowHint[static_cast<std::size_t>(k)] = true;
    }
    // The task keeps the pupil's current order: moved later, it comes back
    // as the pupil left it.
}

void SequenceFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    const int n = windowsOf(t);
    c.stage.controls.showFormatCaption(captionOf(t), false);
    c.stage.area.showAnswerWindows(windowTexts(c.outcome.given, n));
    viewOf(c).showNumberLabels(n);
}

bool SequenceFormat::hasAnswer(const FormatContext& c) const
{
    const TTaskOutcome& o = c.outcome;
    if (o.done) return false;
    return currentLetters(c.task, o) != o.presentedLetters;
}

std::vector<PupilAct> SequenceFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    const int n = windowsOf(t);
    if (static_cast<int>(answer.size()) != n) return {};
    for (int k = 1; k <= n; ++k)
        if (std::count(answer.begin(), answer.end(), static_cast<char>(letterOfPlace(k))) != 1) return {};
    std::vector<PupilAct> acts;
    if (marked_ != 0) acts.push_back({ActKind::WindowClick, marked_, 0, {}});
    Text order = " " + currentLetters(t, o);
    for (int i = 1; i <= n; ++i) {
        const auto wanted = static_cast<unsigned char>(answer[static_cast<std::size_t>(i - 1)]);
        int j = i;
        while (j <= n && static_cast<unsigned char>(order[static_cast<std::size_t>(j)]) != wanted) ++j;
        if (j > n) return {};
        if (j == i) continue;
        acts.push_back({ActKind::WindowClick, j, 0, {}});
        acts.push_back({ActKind::WindowClick, i, 0, {}});
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    // The order as it stands is confirmed untouched; a click beside the
    // windows keeps the answer from reading as none at all.
    if (acts.empty()) acts.push_back({ActKind::WindowClick, 0, 0, {}});
    return acts;
}
