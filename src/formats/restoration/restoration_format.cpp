/*
 * Runs a restoration task gap by gap: the pointer travels to the open gap, the pupil enters a
 * symbol, and the entry is drawn, booked and recorded. present() resets the state and starts the
 * pointer; enter() moves to the next gap and asks for judging, and judge() either sends the
 * pointer on or finishes the task. Travel and hint blink share one timer, told apart by moving_
 * and blinkLeft_. position_ ties this state to the task on screen, so ticks and keys for another
 * position are ignored.
 */
#include "formats/restoration/restoration_format.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "formats/restoration/restoration_view.h"

namespace {

RestorationView& viewOf(FormatContext& c) { return formatView<RestorationView>(c); }

// Outside hint mode every entry fills its gap; the replay needs to know.
bool hintRun(const FormatContext& c) { return c.shownMode == TWorkMode::Hint; }

} // namespace

Text RestorationFormat::captionOf(const TTestTask&) { return cpText("Відновлення"); }

FormatTraits RestorationFormat::traits() const
{
    FormatTraits t;
    t.colourKey = t.boldKey = AnswerStyleKeys::Never;
    // Errors and counted items are booked per gap in enter(), not once for the task.
    t.judgedByParts = true;
    return t;
}

// Null means that no gap is open, either because all are passed or because the board has none.
// Callers use it as the test for a completed answer.
const RestorationGap* RestorationFormat::current() const
{
    return gap_ < board_.gaps.size() ? &board_.gaps[gap_] : nullptr;
}

// The shift is the one in force at the moment of the call, so a deletion's place must be fetched
// before shift_.closeUp() runs for its row.
GapPlace RestorationFormat::placeOf(const RestorationGap& g) const
{
    return {g.cell, shift_.of(cellRow(g.cell)), g.level};
}

void RestorationFormat::present(FormatContext& c)
{
    const TTestTask& t = c.task;
    // Typed gaps take the language of the selector, which stays at hand.
    c.stage.keyboard.setLanguage(c.language);
    if (c.appearance.keyboardAccess) c.stage.selector.showSelector(c.language);
    board_ = restorationBoard(t);
    scale_ = viewOf(c).scale();
    position_ = c.position;
    gap_ = 0;
    repeat_ = false;
    shift_ = {};
    moving_ = false;
    blinkLeft_ = 0;
    c.outcome.entered.clear();
    c.outcome.answerRecord.clear();
    viewOf(c).showBoard(board_);
    c.step.answerReady = false;
    setOkOn(c, false);
    if (board_.gaps.empty()) {
        // Nothing to fill: the answer is complete as it stands.
        c.step.taskAreaLocked = false;
        c.step.answerReady = true;
        setOkOn(c, true);
        return;
    }
    const RestorationGeometry geometry(scale_, board_);
    const RestorationGap& first = board_.gaps.front();
    pose_ = {};
    pose_.mode = c.settings.mode;
    // The pointer starts to the left of the first gap, so that it has a way to travel. No row is
    // closed up yet, hence shift 0.
    pose_.x = geometry.targetX(first.cell, 0) - geometry.scaled(25);
    startPointer(c);
}

// ---- the pointer -----------------------------------------------------------------

void RestorationFormat::startPointer(FormatContext& c)
{
    const RestorationGap* g = current();
    if (!g) return;
    // The lock holds while the pointer travels; arrive() lifts it.
    c.step.taskAreaLocked = true;
    viewOf(c).redrawKeyboard();
    const RestorationGeometry geometry(scale_, board_);
    const int from = pose_.x;
    // An earlier deletion in the same row has moved this gap to the left, so the target includes
    // the row's shift.
    targetX_ = geometry.targetX(g->cell, shift_.of(cellRow(g->cell)));
    pose_.y = geometry.pointerTop(g->cell);
    const int speed = c.appearance.pointerSpeed;
    // A new row (the target left of the start), speed 0 or a target close
    // by: the pointer stands at the gap at once.
    if (speed == 0 || targetX_ < from || targetX_ - from <= 10) return arrive(c);
    moving_ = true;
    viewOf(c).showPointer(pose_);
    c.timers.start(TimerId::Pointer, pointerPace(speed, scale_.s).intervalMs);
}

// The common end of a travel, a jump and a blink. It places the pointer at targetX_, so that must
// be set beforehand, then stops the timer and opens the task area for the entry.
void RestorationFormat::arrive(FormatContext& c)
{
    moving_ = false;
    pose_.x = targetX_;
    c.timers.stop(TimerId::Pointer);
    viewOf(c).showPointer(pose_);
    c.step.taskAreaLocked = false;
    const TWorkMode mode = c.settings.mode;
    if ((mode == TWorkMode::Training || mode == TWorkMode::ControlWork) && c.step.skipLook != SkipLook::Active)
        setSkipActive(c, true);
}

void RestorationFormat::pointerTick(FormatContext& c)
{
    // A tick may still arrive after the task has changed or the movement has ended; it stops the
    // timer and touches nothing else.
    if (c.position != position_ || (!moving_ && blinkLeft_ == 0)) {
        c.timers.stop(TimerId::Pointer);
        return;
    }
    if (blinkLeft_ > 0) return blinkTick(c);
    const int speed = c.appearance.pointerSpeed;
    const PointerPace pace = pointerPace(speed, scale_.s);
    pose_.x += pace.step;
    pose_.angle += pace.turn;
    pose_.frame = (pose_.frame + 1) % kPointerFrames;
    // The last stretch is jumped, and so is an overshoot: with the target at 140 and the pointer
    // at 132 after its step, 8 remain and arrive() sets it to exactly 140.
    if (speed == 0 || targetX_ - pose_.x <= 10) return arrive(c);
    viewOf(c).showPointer(pose_);
}

void RestorationFormat::changePointerSpeed(FormatContext& c, int)
{
    // A blink begun by a key has moving_ false, so a new speed leaves its interval alone. A travel
    // under way goes on from where it is at the new pace.
    if (!moving_ || c.position != position_) return;
    const int speed = c.appearance.pointerSpeed;
    if (speed == 0) return arrive(c);
    c.timers.start(TimerId::Pointer, pointerPace(speed, scale_.s).intervalMs);
}

// Hint mode after a wrong entry: the right symbol is drawn and erased in
// turn, ending drawn; then the pupil may try again at the same gap.
void RestorationFormat::blinkTick(FormatContext& c)
{
    // The gap is still the open one, because enter() does not advance gap_ when it starts a blink.
    // Ticks count from 1, odd ones draw and even ones erase: a count of 5 draws at 1, 3 and 5.
    const RestorationGap& g = *current();
    const int tick = kBlinkTicks - blinkLeft_ + 1;
    if (tick % 2 == 1) viewOf(c).drawSymbol(placeOf(g), entryGlyph(g.expected, g.level, true), SymbolColour::Blue);
    else viewOf(c).eraseGap(placeOf(g));
    if (--blinkLeft_ > 0) return;
    viewOf(c).redrawKeyboard();
    // The pointer is already at the gap, so its own position becomes the target and arrive() only
    // has to reopen the task area.
    targetX_ = pose_.x;
    arrive(c);
}

// ---- the answers background (F10) -------------------------------------------------

bool RestorationFormat::answersBackgroundMayChange(const FormatContext& c) const
{
    // position_ is 0 after a review. gap_ stays 0 until the first gap is passed, so wrong tries at
    // that gap in hint mode still allow the change.
    return position_ != 0 && c.position == position_ && gap_ == 0;
}

// Nothing entered stands on the board yet, so the board drawn afresh, the
// hint shown at the open gap and the pointer where it stands are all of it.
bool RestorationFormat::redrawOwnAnswerArea(FormatContext& c)
{
    if (!answersBackgroundMayChange(c)) return false;
    RestorationView& view = viewOf(c);
    c.stage.area.clearTaskArea();
    view.showBoard(board_);
    const RestorationGap* g = current();
    if (!g) return true;
    // While a blink is running its next tick draws or erases the symbol, so the hint is restored
    // here only once the blink is over.
    if (repeat_ && blinkLeft_ == 0)
        view.drawSymbol(placeOf(*g), entryGlyph(g->expected, g->level, true), SymbolColour::Blue);
    view.showPointer(pose_);
    return true;
}

// ---- entries ---------------------------------------------------------------------

void RestorationFormat::pressSymbolKey(FormatContext& c, int key)
{
    // Refused while the pointer travels or the hint blinks, and once no gap is open; enter()
    // relies on this, as it dereferences current() untested.
    if (c.position != position_ || moving_ || blinkLeft_ > 0 || !current()) return;
    const unsigned char symbol = RestorationGeometry(scale_, board_).symbolOfKey(key);
    if (symbol == 0) return;
    viewOf(c).pressKey(key);
    enter(c, symbol, false);
}

void RestorationFormat::typeCharacter(FormatContext& c, unsigned char code)
{
    // Keys typed while the pointer still travels are refused: judging them
    // for the gap ahead would give a free retry.
    if (!c.appearance.keyboardAccess || c.position != position_ || moving_ ||
        blinkLeft_ > 0 || !current() || code == 0)
        return;
    enter(c, code, false);
}

void RestorationFormat::drawEntry(FormatContext& c, const RestorationGap& g, unsigned char v, SymbolColour colour,
                                  bool correct)
{
    RestorationView& view = viewOf(c);
    // Fetched before closeUp() changes the shift: the deletion belongs at its old place, while the
    // view is given the new count.
    const GapPlace at = placeOf(g);
    if (v == kDeletionSymbol && !board_.deletionInPlace) {
        shift_.closeUp(cellRow(g.cell));
        view.closeUp(at, shift_.count);
        if (!correct && c.settings.mode == TWorkMode::Training) view.markWrongDeletion(at);
        return;
    }
    // A space drawn in red would be invisible, so it is shown as "_" then.
    view.drawSymbol(at, entryGlyph(v, g.level, colour == SymbolColour::Red), colour);
}

// Books, draws and records one symbol for the open gap. Every path out leaves the task area locked
// except the one after the last gap, which waits for OK.
void RestorationFormat::enter(FormatContext& c, unsigned char v, bool skipped)
{
    TTaskOutcome& o = c.outcome;
    const TWorkMode mode = c.settings.mode;
    const RestorationGap g = *current();
    const bool correct = v == g.expected;
    bool blink = false, creditEnds = false;
    if (correct) {
        drawEntry(c, g, v, !feedbackShown(mode) ? SymbolColour::Navy : SymbolColour::Green, true);
    } else {
        // repeat_ is set after a wrong symbol in hint mode, so the further tries at that gap are
        // not booked again. Two wrong symbols and then the right one make one error and one item,
        // though entered grows by three.
        if (!repeat_) {
            ++c.tally.errorTotal;
            ++o.errors;
            if (c.step.skip) ++o.guessableErrors;
        }
        // Hint mode draws nothing here, since the blink will show the right symbol. The default
        // modes use the same navy as for a correct entry, so the colour does not give the result
        // away.
        switch (mode) {
        case TWorkMode::Hint: blink = true; break;
        case TWorkMode::Credit:
            creditEnds = true;
            drawEntry(c, g, v, SymbolColour::Red, false);
            break;
        case TWorkMode::Training: drawEntry(c, g, v, SymbolColour::Red, false); break;
        default: drawEntry(c, g, v, SymbolColour::Navy, false); break;
        }
    }
    if (!repeat_) {
        ++c.tally.itemsCounted;
        showProgressDisc(c);
    }
    // A skip goes into entered as well, because the replay matches symbols to gaps by order;
    // answerRecord leaves it out.
    o.entered.push_back(static_cast<char>(v));
    if (!skipped) o.answerRecord.push_back(static_cast<char>(recordCharacter(v)));
    c.step.taskAreaLocked = true;
    // Returns before gap_ advances, which keeps the same gap open for another try.
    if (blink) {
        repeat_ = true;
        blinkLeft_ = kBlinkTicks;
        c.timers.start(TimerId::Pointer, kBlinkIntervalMs);
        return;
    }
    repeat_ = false;
    ++gap_;
    if (creditEnds) {
        // The first wrong symbol ends the credit task without OK.
        c.step.answerReady = true;
        c.control.startJudging();
    } else if (!current()) {
        c.step.answerReady = true;
        setOkOn(c, true);
        setSkipLook(c, SkipLook::Inactive);
        c.step.skip = false;
        c.step.taskAreaLocked = false;
        c.stage.sound.playSound("Next");
    } else {
        // answerReady is still false, so judge() sends the pointer to the next gap.
        c.control.startJudging();
    }
}

void RestorationFormat::skip(FormatContext& c)
{
    // The skip takes the path of an ordinary entry, so it is compared with the expected symbol and
    // booked like one.
    if (c.position != position_ || !current()) return;
    enter(c, kSkipSymbol, true);
}

// ---- the judging step ------------------------------------------------------------

bool RestorationFormat::judge(FormatContext& c)
{
    c.step.wait = false;
    // The time ran out between two gaps: with some gaps filled the task
    // waits for OK like any answer begun; untouched, it is left. The time-out
    // books the gaps still open.
    if (c.timeRanOut && !c.step.answerReady) {
        if (waitsAtTimeOut(c)) {
            readyAtTimeOut(c);
            return false;
        }
        moving_ = false;
        showRunProgress(c);
        return true;
    }
    // A complete answer is used up here: the flag is cleared so that it is not judged twice.
    // Without one, the code below moves on to the next gap and returns false, as the task is not
    // finished.
    if (c.step.answerReady) {
        c.step.answerReady = false;
        setOkOn(c, false);
        if (freeNavigationMode(c.settings.mode)) setSkipActive(c, true);
        showRunProgress(c);
        return true;
    }
    startPointer(c);
    return false;
}

void RestorationFormat::bookUnanswered(FormatContext& c)
{
    const Text& entered = c.outcome.entered;
    if (entered.empty()) return TaskFormat::bookUnanswered(c);
    const RestorationBoard board = restorationBoard(c.task);
    // Gaps reached were booked in enter(), so only the rest are added: with 6 gaps and 2 touched,
    // 4 errors and 4 items. The board is rebuilt from the task, so this does not depend on board_.
    const int left = static_cast<int>(board.gaps.size()) - replayEntries(board, entered, hintRun(c)).touched;
    if (left <= 0) return;
    c.outcome.errors += left;
    c.tally.errorTotal += left;
    c.tally.itemsCounted += left;
}

// ---- hint, review, answers -------------------------------------------------------

void RestorationFormat::freeHint(FormatContext& c)
{
    // The blink has to end first, or a later tick could erase a symbol drawn below.
    moving_ = false;
    blinkLeft_ = 0;
    c.timers.stop(TimerId::Pointer);
    for (const RestorationGap& g : board_.gaps)
        viewOf(c).drawSymbol(placeOf(g), entryGlyph(g.expected, g.level, true), SymbolColour::Blue);
}

void RestorationFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    c.stage.controls.showFormatCaption(captionOf(t), false);
    const RestorationBoard board = restorationBoard(t);
    RestorationView& view = viewOf(c);
    view.showBoard(board);
    const Replay replay = replayEntries(board, c.outcome.entered, hintRun(c));
    for (const ReplayedGap& e : replay.gaps) {
        const RestorationGap& g = board.gaps[static_cast<std::size_t>(e.gap)];
        const SymbolColour colour = e.afterHint ? SymbolColour::Blue
                                    : e.correct ? SymbolColour::Green
                                                : SymbolColour::Red;
        // The replay stores the shift from before the deletion, while the view expects the count
        // including it, hence the + 1.
        if (e.closesUp) view.closeUp(e.place, e.place.shift + 1);
        else view.drawSymbol(e.place, entryGlyph(e.symbol, g.level, !e.correct), colour);
    }
    // Cuts the link to the last presentation, so keys and ticks no longer match a position and the
    // board on show stays as it is.
    position_ = 0;
    c.timers.stop(TimerId::Pointer);
}

bool RestorationFormat::hasAnswer(const FormatContext& c) const
{
    // answerReady alone is not enough: after a wrong symbol in credit mode or a time-out it can be
    // set with gaps still open.
    return c.position == position_ && c.step.answerReady && !current();
}

bool RestorationFormat::waitsAtTimeOut(const FormatContext& c) const
{
    // One passed gap is enough to wait for OK, unlike in hasAnswer(), which needs them all.
    return c.position == position_ && (hasAnswer(c) || gap_ > 0);
}

void RestorationFormat::readyAtTimeOut(FormatContext& c)
{
    // An answer that is already complete keeps its state. Otherwise gap_ stays where it is, so
    // bookUnanswered() can still count the open gaps.
    if (c.step.answerReady) return;
    moving_ = false;
    blinkLeft_ = 0;
    repeat_ = false;
    c.timers.stop(TimerId::Pointer);
    // No more symbols: what is given is confirmed as it stands.
    c.step.taskAreaLocked = true;
    c.step.answerReady = true;
    setOkOn(c, true);
    setSkipLook(c, SkipLook::Inactive);
    c.step.skip = false;
}

std::vector<PupilAct> RestorationFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const RestorationBoard board = restorationBoard(c.task);
    const RestorationGeometry geometry(scale_, board);
    std::vector<PupilAct> acts;
    for (char ch : answer) {
        // Undoes recordCharacter(): "_" becomes a space again and 171 the deletion symbol, so that
        // they can be compared with the key symbols.
        auto v = static_cast<unsigned char>(ch);
        if (v == '_') v = ' ';
        else if (v == recordCharacter(kDeletionSymbol)) v = kDeletionSymbol;
        int key = 0;
        // The numbered keys are tried first and the first match wins; the separate space and
        // deletion keys come next, then typing if keyboard access is on. A symbol that cannot be
        // entered at all gives an empty list for the whole answer, not a shortened one.
        for (int n = 1; n <= geometry.keyCount() && key == 0; ++n)
            if (geometry.symbolOfKey(n) == v) key = n;
        if (key == 0 && v == ' ' && geometry.symbolOfKey(kSpaceKey) != 0) key = kSpaceKey;
        if (key == 0 && v == kDeletionSymbol && geometry.symbolOfKey(kDeletionKey) != 0) key = kDeletionKey;
        if (key != 0) acts.push_back({ActKind::SymbolKey, key, 0, {}});
        else if (c.appearance.keyboardAccess) acts.push_back({ActKind::TypedCharacter, 0, v, {}});
        else return {};
    }
    return acts;
}
