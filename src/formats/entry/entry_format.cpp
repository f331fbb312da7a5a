/*
 * Runs a typed-answer task from showing to review. Presenting empties the recorded lines and opens
 * the view, changeLine copies typing into the record, and judging tidies that record, compares its
 * lines with their accepted answers and books the errors. The lines live in the outcome's given
 * slots, counted from 1, which judging and review share; the view merely mirrors them. present has
 * to come before judge, because judge takes whatever those slots hold.
 */
#include "formats/entry/entry_format.h"
#include "formats/entry/entry_text.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "formats/entry/entry_view.h"
#include <algorithm>

namespace {

// How the judging step writes an empty line.
const Text kEmptyLine = "_";

int linesOf(const TTestTask& t) { return std::clamp(t.count, 0, 3); }

std::size_t at(int k) { return static_cast<std::size_t>(k); }

EntryView& viewOf(FormatContext& c) { return formatView<EntryView>(c); }

int answersOf(const TTestTask& t, int line)
{
    return std::clamp(t.entryAnswerCount[at(line)], 0, kAnswersPerLine);
}

// Hints show this one answer for the line; a line without accepted answers gives an empty text.
Text firstAnswer(const TTestTask& t, int line)
{
    return answersOf(t, line) > 0 ? t.answerTable[at(line)][1] : Text();
}


} // namespace

Text DirectEntryFormat::captionOf(const TTestTask&) { return cpText("Пряме введення"); }

// The judged text must already be tidied, with "_" for an empty line, as judge leaves it: a raw "5
// 6" would fail against "5 6" on length alone. A line with no accepted answers is refused whatever
// it holds.
bool lineAccepted(const TTestTask& t, int line, TextView judged)
{
    // Every answer the file lists counts, not only the first ten: the pupil
    // never sees the list, so no screen limits it.
    for (int l = 1; l <= answersOf(t, line); ++l) {
        const Text& answer = t.answerTable[at(line)][at(l)];
        if (matchesAnswer(judged, answer)) return true;
        // The file keeps an accepted "_" as a lone space.
        if (judged == kEmptyLine && answer == " ") return true;
    }
    return false;
}

FormatTraits DirectEntryFormat::traits() const
{
    FormatTraits t;
    // OK can be on at once because an empty line is an answer too, judged as "_".
    t.okOnFromStart = true;
    t.skipsAfterPresenting = false;
    t.hasSkip = false;
    return t;
}

void DirectEntryFormat::present(FormatContext& c)
{
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    EntryView& view = viewOf(c);
    c.stage.area.showAnswerWindows(windowTexts(t.variants, linesOf(t)));
    for (int k = 1; k <= linesOf(t); ++k) o.given[at(k)].clear();
    view.showLines(linesOf(t));
    c.stage.keyboard.setLanguage(c.language);
    c.stage.selector.showSelector(c.language);
    openAnsweredAsShown(c, false);
}

void DirectEntryFormat::changeLine(FormatContext& c, int line, const Text& text)
{
    const TTestTask& t = c.task;
    if (line < 1 || line > linesOf(t)) return;
    // The cut keeps the record within what an answer line can hold, however the text arrived.
    c.outcome.given[at(line)] = text.substr(0, kLineCapacity);
}

bool DirectEntryFormat::judge(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    EntryView& view = viewOf(c);
    c.step.answerReady = false;
    resetWaitAfterJudging(c);
    const int n = linesOf(t);
    for (int k = 1; k <= n; ++k) {
        Text& line = o.given[at(k)];
        // For example "  5   6 " becomes "5 6". Marking empty lines "_" keeps their place visible
        // in the record, as in "8|_|5".
        line = line.empty() ? kEmptyLine : normalisedLine(line);
        if (line.empty()) line = kEmptyLine; // nothing but spaces
        view.setLineText(k, line);
    }
    view.lockLines();
    o.answerRecord.clear();
    for (int k = 1; k <= n; ++k) {
        const Text& line = o.given[at(k)];
        ++c.tally.itemsCounted;
        o.answerRecord += line;
        if (k < n) o.answerRecord += '|';
        const bool correct = lineAccepted(t, k, line);
        if (feedbackShown(mode)) {
            if (correct) {
                view.colourLine(k, LineColour::Correct);
            } else if (mode == TWorkMode::Hint) {
                // The hint goes to the view alone; the given slot and the answer record keep what
                // the pupil typed.
                view.setLineText(k, firstAnswer(t, k));
                view.colourLine(k, LineColour::Hint);
                c.step.wait = true;
            } else {
                view.colourLine(k, LineColour::Wrong);
            }
        }
        // Errors count by line, so three wrong lines book three, also in the modes that give no
        // feedback.
        if (!correct) bookError(c);
    }
    showRunProgress(c);
    return true;
}

void DirectEntryFormat::skip(FormatContext& c) { c.step.skip = false; }

void DirectEntryFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.task;
    EntryView& view = viewOf(c);
    view.lockLines();
    for (int k = 1; k <= linesOf(t); ++k) {
        view.setLineText(k, firstAnswer(t, k));
        view.colourLine(k, LineColour::Hint);
    }
}

void DirectEntryFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    std::vector<Text> recorded;
    for (int k = 1; k <= linesOf(t); ++k) recorded.push_back(o.given[at(k)]);
    c.stage.controls.showFormatCaption(captionOf(t), false);
    c.stage.area.showAnswerWindows(windowTexts(t.variants, linesOf(t)));
    viewOf(c).showRecordedLines(recorded);
}

bool DirectEntryFormat::hasAnswer(const FormatContext& c) const
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    for (int k = 1; k <= linesOf(t); ++k)
        if (!o.given[at(k)].empty()) return true;
    return false;
}

// Splits a recorded answer back into one typing act per line. With two lines, "8|_" gives "8" from
// 0 to the bar at 1, then "_" from 2 to the end at 3, which becomes an empty text.
std::vector<PupilAct> DirectEntryFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.task;
    std::vector<PupilAct> acts;
    std::size_t from = 0;
    for (int k = 1; k <= linesOf(t); ++k) {
        // Too few parts: the last one has moved the start past the end, so the answer does not fit
        // this task.
        if (from > answer.size()) return {};
        const std::size_t bar = std::min(answer.find('|', from), answer.size());
        Text text = answer.substr(from, bar - from);
        if (text == kEmptyLine) text.clear();
        acts.push_back({ActKind::LineText, k, 0, text});
        from = bar + 1;
    }
    // More parts than lines: the answer of another task.
    if (from <= answer.size()) return {};
    return acts;
}
