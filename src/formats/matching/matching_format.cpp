/*
 * Lets the pupil give each concept a counterpart row and judges the pairs. present clears rows_
 * and stores the task's position, chooseLetter fills rows_, and judge or skip turns the result
 * into errors and pattern bytes, from which the review rebuilds the picture. rows_ is indexed by
 * concept from 1 and holds the chosen row, 0 for none; it counts only while position_ equals the
 * context's position. Mixing must move counterparts and their letters together, since the letters
 * tell where a counterpart went.
 */
#include "formats/matching/matching_format.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "formats/matching/matching_view.h"
#include <algorithm>
#include <utility>

namespace {

// A pattern byte of a concept: 13 + the row chosen, 13 for none.
constexpr unsigned char kNoRow = 13;

// The count includes the slot of the extra counterpart, hence the minus one.
int conceptsOf(const TTestTask& t) { return std::clamp(t.count - 1, 0, kMaxConcepts); }

std::size_t at(int k) { return static_cast<std::size_t>(k); }

MatchingView& viewOf(FormatContext& c) { return formatView<MatchingView>(c); }

// The row holding the counterpart that belongs to concept c (0 when it is
// not shown): the letters travel with the counterparts when they are mixed.
int correctRow(const TTestTask& t, int c)
{
    const auto letter = static_cast<unsigned char>('A' + c - 1);
    for (int j = 1; j <= shownCounterparts(t); ++j)
        if (t.counterpartLetters[at(j)] == letter) return j;
    return 0;
}

std::vector<CounterpartRow> rowsOf(const TTestTask& t)
{
    std::vector<CounterpartRow> rows;
    for (int j = 1; j <= shownCounterparts(t); ++j) rows.push_back({rowLetter(j), t.counterparts[at(j)]});
    return rows;
}


} // namespace

Text MatchingFormat::captionOf(const TTestTask&) { return cpText("Відповідність"); }

void mixCounterparts(TTestTask& t, Random& random)
{
    const int c = t.count;
    if (c < 2 || c > kSlots) return;
    // The results go unused, but the calls still draw from the generator; without them the swaps
    // below would get other numbers.
    for (int k = 1; k < c; ++k) random(c - 1);
    // Without an extra counterpart the last slot holds no real one, so it stays out of the mixing
    // and remains last.
    const int mixed = t.noExtraCounterpart ? c - 1 : c;
    for (int k = 1; k <= mixed; ++k) {
        const int r = random(mixed) + 1;
        std::swap(t.counterparts[k], t.counterparts[r]);
        std::swap(t.counterpartLetters[k], t.counterpartLetters[r]);
    }
}

// Three concepts give four rows with an extra counterpart and three without; no concepts give no
// rows.
int shownCounterparts(const TTestTask& t)
{
    const int n = conceptsOf(t);
    if (n == 0) return 0;
    return std::min(t.noExtraCounterpart ? n : n + 1, kMaxConcepts + 1);
}

// The text is cp1251, so one byte is one letter. A row outside the eight letters gives an empty
// text.
Text rowLetter(int row)
{
    static const Text kLetters = cpText("АБВГДЕЄЖ");
    if (row < 1 || row > static_cast<int>(kLetters.size())) return {};
    return kLetters.substr(at(row - 1), 1);
}

void MatchingFormat::present(FormatContext& c)
{
    const TTestTask& t = c.task;
    // Both fields must be set before markGivenRows, which reads rows_ and would otherwise mark the
    // choices of an earlier task.
    rows_.fill(0);
    position_ = c.position;
    c.stage.area.showAnswerWindows(windowTexts(t.variants, conceptsOf(t)));
    MatchingView& view = viewOf(c);
    view.openCounterparts(rowsOf(t), conceptsOf(t), CounterpartsOpening::Gradual);
    view.setArrowsEnabled(true);
    markGivenRows(c);
    c.step.taskAreaLocked = false;
    c.step.answerReady = false;
    setOkOn(c, false);
}

void MatchingFormat::markGivenRows(FormatContext& c) const
{
    std::vector<bool> given(at(shownCounterparts(c.task) + 1), false);
    // The upper bound keeps a row that this task does not show from writing past the end of the
    // vector.
    for (int k = 1; k <= kMaxConcepts; ++k)
        if (rows_[at(k)] > 0 && rows_[at(k)] < static_cast<int>(given.size())) given[at(rows_[at(k)])] = true;
    viewOf(c).markGivenRows(given);
}

void MatchingFormat::chooseLetter(FormatContext& c, int k, int row)
{
    const TTestTask& t = c.task;
    const int n = conceptsOf(t);
    // The position test drops a choice when rows_ belongs to another task, or after a free hint
    // has set position_ to 0.
    if (c.position != position_ || k < 1 || k > n || row < 1 || row > shownCounterparts(t)) return;
    MatchingView& view = viewOf(c);
    bool taken = false;
    // Looks at the other concepts only, so choosing the same row again for one concept is allowed.
    // If concept 1 holds row 2 and concept 3 asks for it, concept 3 is emptied, OK goes off and
    // concept 1 keeps its row.
    for (int other = 1; other <= n; ++other)
        if (other != k && rows_[at(other)] == row) taken = true;
    if (taken) {
        // One counterpart cannot serve two concepts.
        rows_[at(k)] = 0;
        view.setBoxLetter(k, 0, LetterBoxLook::Empty);
        setOkOn(c, false);
        c.step.answerReady = false;
    } else {
        rows_[at(k)] = row;
        view.setBoxLetter(k, row, LetterBoxLook::Chosen);
        // Choosing a row withdraws a skip, because judge would otherwise take its skip branch and
        // ignore the choices.
        setSkipActive(c, false);
        // Slot 0 is left out, as it stays 0 and would keep the answer from ever being complete.
        const bool complete = std::all_of(rows_.begin() + 1, rows_.begin() + 1 + n, [](int r) { return r > 0; });
        if (complete) {
            setOkOn(c, true);
            c.step.answerReady = true;
        }
    }
    markGivenRows(c);
}

void MatchingFormat::judgeConcepts(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    MatchingView& view = viewOf(c);
    resetWaitAfterJudging(c);
    if (c.step.wait) view.setArrowsEnabled(false);
    std::vector<std::pair<unsigned char, unsigned char>> pairs;
    o.selectionMarks.clear();
    for (int k = 1; k <= conceptsOf(t); ++k) {
        ++c.tally.itemsCounted;
        // Rows chosen for another task count as no answer.
        const int j = position_ == c.position ? rows_[at(k)] : 0;
        // Compares texts, not letters, so if two counterparts read the same, either one is
        // correct.
        const bool correct = j > 0 && t.counterparts[at(j)] == t.correct[at(k)];
        if (j > 0) pairs.emplace_back(t.letters[at(k)], t.counterpartLetters[at(j)]);
        // Every concept gets a byte, answered or not, so the marks keep one place per concept. The
        // answer record has no such gaps: C for the first, A for the second and nothing for the
        // third add just "CA".
        o.selectionMarks.push_back(static_cast<char>(kNoRow + j));
        if (feedbackShown(mode)) {
            if (correct) {
                c.stage.area.tintWindow(k, Tint::CorrectSelected);
            } else {
                c.stage.area.tintWindow(k, Tint::Wrong);
                if (mode == TWorkMode::Hint) {
                    c.step.wait = true;
                    view.setArrowsEnabled(false);
                    // The corrected letter is shown in the box only; rows_ and the recorded marks
                    // keep the pupil's choice.
                    view.setBoxLetter(k, correctRow(t, k), LetterBoxLook::Corrected);
                }
            }
        }
        if (!correct) {
            ++c.tally.errorTotal;
            ++o.errors;
        }
    }
    // Sorted by concept label, every second character kept: the counterpart
    // letters in concept order.
    std::sort(pairs.begin(), pairs.end());
    for (const auto& pair : pairs) o.answerRecord.push_back(static_cast<char>(pair.second));
}

bool MatchingFormat::judge(FormatContext& c)
{
    // A skipped task was already booked in skip, so judging its concepts as well would count them
    // twice.
    if (c.step.skip) setSkipActive(c, false);
    else judgeConcepts(c);
    showRunProgress(c);
    c.step.answerReady = false;
    return true;
}

// Books all concepts as wrong: with four of them, items and errors both rise by 4 and the marks
// become four bytes of 13.
void MatchingFormat::skip(FormatContext& c)
{
    const int n = conceptsOf(c.task);
    c.tally.itemsCounted += n;
    c.tally.errorTotal += n;
    TTaskOutcome& o = c.outcome;
    o.errors = n;
    o.selectionMarks.assign(at(n), static_cast<char>(kNoRow));
    // The flag has to be set before judging starts, since judge chooses its branch by it.
    c.step.skip = true;
    c.control.startJudging();
}

void MatchingFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.task;
    MatchingView& view = viewOf(c);
    view.setArrowsEnabled(false);
    for (int k = 1; k <= conceptsOf(t); ++k) {
        view.setBoxLetter(k, correctRow(t, k), LetterBoxLook::Corrected);
        c.stage.area.tintWindow(k, Tint::Hint);
        c.step.windowHint[at(k)] = true;
    }
    // With the rows gone and position_ at 0, hasAnswer finds nothing and chooseLetter ignores
    // further choices until the next present.
    rows_.fill(0);
    position_ = 0;
}

void MatchingFormat::arrangeAtHint(TTestTask& t, Random& random)
{
    // "--" is never shown, so it stays last.
    const int shown = shownCounterparts(t);
    for (int k = 1; k <= shown; ++k) {
        const int r = random(shown) + 1;
        // The letters must follow the same swaps, or correctRow would point to the wrong row.
        // correct is not touched, so judging still works.
        std::swap(t.counterparts[at(k)], t.counterparts[at(r)]);
        std::swap(t.counterpartLetters[at(k)], t.counterpartLetters[at(r)]);
    }
}

void MatchingFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    const int n = conceptsOf(t);
    const int shown = shownCounterparts(t);
    c.stage.controls.showFormatCaption(captionOf(t), false);
    c.stage.area.showAnswerWindows(windowTexts(t.variants, conceptsOf(t)));
    MatchingView& view = viewOf(c);
    view.openCounterparts(rowsOf(t), n, CounterpartsOpening::Review);
    view.setArrowsEnabled(false);
    std::vector<bool> given(at(shown + 1), false);
    for (int k = 1; k <= n; ++k) {
        // Undoes the coding of judgeConcepts: byte 15 is row 2 and byte 13 is row 0, no answer.
        // Rows beyond those shown count as unanswered too.
        const int j = byteAt(o.selectionMarks, at(k)) - kNoRow;
        const bool recorded = j >= 1 && j <= shown;
        // In review every box stands lowered, an unanswered one empty.
        view.setBoxLetter(k, recorded ? j : 0, LetterBoxLook::Chosen);
        if (recorded) given[at(j)] = true;
    }
    view.markGivenRows(given);
}

// One chosen row is enough here, while OK waits for all concepts.
bool MatchingFormat::hasAnswer(const FormatContext& c) const
{
    return c.position == position_ &&
           std::any_of(rows_.begin() + 1, rows_.end(), [](int r) { return r > 0; });
}

// The answer names counterparts by letter in concept order, and the acts need the rows where those
// letters now stand. With B, C, A in rows 1 to 3, "CAB" becomes rows 2, 3 and 1. A wrong length or
// a letter not shown gives no acts at all.
std::vector<PupilAct> MatchingFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.task;
    const int n = conceptsOf(t);
    if (static_cast<int>(answer.size()) != n) return {};
    std::vector<PupilAct> acts;
    for (int k = 1; k <= n; ++k) {
        int row = 0;
        for (int j = 1; j <= shownCounterparts(t); ++j)
            if (t.counterpartLetters[at(j)] == static_cast<unsigned char>(answer[at(k - 1)])) row = j;
        if (row == 0) return {};
        acts.push_back({ActKind::LetterChosen, k, row, {}});
    }
    return acts;
}
