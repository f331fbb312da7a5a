/*
 * Plays restoration tasks, where a pointer goes from gap to gap and each key fills or misses the
 * gap it stands at, and checks the drawn symbols, the counts and the outcome against the work
 * mode. Cells count from 1 with 15 to a row, so the second row begins at cell 16. Keys count from
 * 1 along the keyboard string given to restorationTask. Acts sent through the harness let a blink
 * or a journey of the pointer finish. Tests that look at the pointer on its way send acts straight
 * to the engine and step the clock themselves.
 */
#include "core/cp1251.h"
#include "formats/restoration/restoration_board.h"
#include "formats/restoration/restoration_format.h"
#include "formats/restoration/restoration_geometry.h"
#include "support/restoration_tasks.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

// Gaps at cells 2 ("и") and 17 ("о").
TTestTask twoGaps() { return restorationTask({"|В{и}шиванка|", "|к{о}ралі|"}, "иіоа"); }

// The guessing code is set after runSettings, so the value given here is the one in force; left
// out, it is 0.
TTestSettings settingsWith(int n, TWorkMode mode, int guessing = 0)
{
    TTestSettings s = runSettings(n, mode);
    s.guessingCode = guessing;
    return s;
}

FakeRestorationView& view(RunHarness& h) { return h.stage().restoration; }

// The answer is the string of keys pressed, which in hint mode may be longer than the number of
// gaps.
struct ModeCase {
    const char* what;
    TWorkMode mode;
    const char* answer;
    int items, errors, guessable;
    SymbolColour firstColour;
    bool movedOn; // the single choice task after it is on screen
};

TEST(RestorationFormat, EachModeCountsAndColoursTheEntries)
{
    // In training "іо" spends the wrong і on the first gap and goes on: 2 items, 1 error. In hint
    // mode the pointer stays after a wrong key. In "іио" the і costs 1 item and 1 error, the и
    // then fills the same gap without counting, and the о is the second item. Its error is not
    // guessable, as it is in the other modes.
    const ModeCase cases[] = {
        {"training, right", TWorkMode::Training, "ио", 2, 0, 0, SymbolColour::Green, true},
        {"training, a wrong symbol is red and the pointer moves on", TWorkMode::Training, "іо", 2, 1, 1,
         SymbolColour::Red, true},
        {"control work shows no feedback", TWorkMode::ControlWork, "іо", 2, 1, 1, SymbolColour::Navy, true},
        {"control work, right is navy too", TWorkMode::ControlWork, "ио", 2, 0, 0, SymbolColour::Navy, true},
        {"monitoring", TWorkMode::Monitoring, "іо", 2, 1, 1, SymbolColour::Navy, true},
        {"hint: the wrong key costs one item and one error, the right one then counts nothing", TWorkMode::Hint,
         "іио", 2, 1, 0, SymbolColour::Green, true},
        {"hint, right", TWorkMode::Hint, "ио", 2, 0, 0, SymbolColour::Green, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunHarness h({twoGaps(), singleChoiceTask("?", {"a", "b"})}, settingsWith(2, c.mode));
        h.start();
        EXPECT_EQ(h.stage().caption, cpText("Відновлення"));
        h.give(c.answer);
        EXPECT_EQ(h.stage().okLook, OkLook::On) << "the last gap filled, the answer waits for OK";
        EXPECT_TRUE(h.run().answerReady);
        EXPECT_EQ(h.stage().skipLook, SkipLook::Inactive);
        // Cell 2 is the first gap, and lastAt gives the latest drawing there. In the hint case
        // with a wrong key, the blue of the blink has already been followed by the green of the
        // right key.
        EXPECT_EQ(view(h).lastAt(2)->colour, c.firstColour);
        h.pressOk();
        EXPECT_EQ(h.run().itemsCounted, c.items);
        EXPECT_EQ(h.run().errorTotal, c.errors);
        EXPECT_EQ(h.program().outcome(1).errors, c.errors);
        EXPECT_EQ(h.program().outcome(1).guessableErrors, c.guessable);
        EXPECT_EQ(h.program().outcome(1).answerRecord, cpText(c.answer)) << "every key, repeats included";
        EXPECT_EQ(h.program().outcome(1).entered, cpText(c.answer));
        EXPECT_EQ(h.run().position == 2, c.movedOn);
        EXPECT_TRUE(h.program().outcome(1).done);
    }
}

TEST(RestorationFormat, CreditEndsTheTaskOnTheFirstWrongSymbolWithoutOk)
{
    TTestSettings s = settingsWith(2, TWorkMode::Credit);
    RunHarness h({twoGaps(), singleChoiceTask("?", {"a", "b"})}, s);
    h.start();
    // One wrong key and no OK. The item count stays at 1 because the second gap is not booked at
    // this point.
    h.give("і");
    EXPECT_EQ(view(h).lastAt(2)->colour, SymbolColour::Red);
    EXPECT_EQ(h.stage().lastRendered(), cpText("Спроба невдала"));
    EXPECT_EQ(h.run().itemsCounted, 1);
    EXPECT_EQ(h.run().errorTotal, 1);
    EXPECT_FALSE(view(h).lastAt(17).has_value()) << "the second gap is never reached";
}

TEST(RestorationFormat, HintBlinkShowsTheRightSymbolAndTheGapStaysOpen)
{
    RunHarness h({twoGaps()}, settingsWith(1, TWorkMode::Hint));
    h.start();
    // The keyboard is "иіоа", so key 1 is и, key 2 is і, key 3 is о and key 4 is а.
    h.act({ActKind::SymbolKey, 2, 0, {}}); // "і"
    EXPECT_EQ(h.run().itemsCounted, 1);
    EXPECT_EQ(h.run().errorTotal, 1);
    int blue = 0;
    // Counts the drawings that are both blue and the expected и. A blink that showed the wrong
    // key's symbol would add nothing.
    for (const auto& d : view(h).drawn) blue += d.colour == SymbolColour::Blue && d.glyph.symbol == static_cast<unsigned char>(cpText("и")[0]);
    EXPECT_EQ(blue, 11) << "21 ticks: drawn, erased, ... drawn";
    EXPECT_EQ(view(h).erased, 10);
    EXPECT_EQ(view(h).lastAt(2)->colour, SymbolColour::Blue) << "the blink ends with the symbol shown";
    EXPECT_FALSE(h.run().taskAreaLocked) << "the keyboard is open again";

    h.act({ActKind::SymbolKey, 4, 0, {}}); // "а": wrong again, blinks again, counts nothing
    // The gap was booked at the first wrong key, so later keys at it leave the counts alone, even
    // the right one. The blink itself runs in full again, taking the erasures from 10 to 20.
    EXPECT_EQ(h.run().itemsCounted, 1);
    EXPECT_EQ(h.run().errorTotal, 1);
    EXPECT_EQ(view(h).erased, 20);
    h.act({ActKind::SymbolKey, 1, 0, {}}); // "и"
    EXPECT_EQ(h.run().itemsCounted, 1) << "the repeat at a hinted gap counts nothing";
    EXPECT_EQ(view(h).lastAt(2)->colour, SymbolColour::Green);
    h.act({ActKind::SymbolKey, 3, 0, {}}); // "о"
    EXPECT_EQ(h.run().itemsCounted, 2);
    EXPECT_EQ(h.run().errorTotal, 1);
    // The record keeps all four keys in the order pressed, although two gaps were filled and two
    // items counted.
    EXPECT_EQ(h.program().outcome(1).answerRecord, cpText("іаио"));
}

TEST(RestorationFormat, SpeedZeroPutsThePointerAtEachGapAtOnce)
{
    for (int speed : {0, 1, 3}) {
        SCOPED_TRACE(speed);
        RunHarness h({twoGaps()}, settingsWith(1, TWorkMode::Training));
        h.program().appearance.pointerSpeed = speed;
        // Sent to the engine instead of calling start, so that the pointer can be caught before it
        // arrives.
        h.engine().pressOk();
        // Steps one millisecond at a time and stops when the harness reports presenting or the
        // pointer timer runs. At speed 0 the timer does not run, so the first condition ends the
        // loop. The limit of 2000 steps keeps a failing test from hanging.
        for (int i = 0; i < 2000 && !h.presenting() && !h.clock().isActive(TimerId::Pointer); ++i) h.advanceMs(1);
        if (speed == 0) {
            EXPECT_FALSE(h.clock().isActive(TimerId::Pointer)) << "no travel";
            EXPECT_EQ(view(h).pointerFrames, 1);
        } else {
            EXPECT_TRUE(h.clock().isActive(TimerId::Pointer));
            EXPECT_TRUE(h.run().taskAreaLocked) << "the keyboard is locked while the pointer travels";
        }
        h.settle();
        // The geometry is built from the scale and board the view was given, so the expected
        // target follows what is shown and not a number written down here.
        const RestorationGeometry g(view(h).scaleShown, view(h).board);
        EXPECT_EQ(view(h).pointer.x, g.targetX(2, 0)) << "it stops exactly at the target";
        EXPECT_EQ(view(h).pointer.y, g.targetY(2) - 24);
        EXPECT_FALSE(h.run().taskAreaLocked);
    }
}

TEST(RestorationFormat, ThePointerTravelsAtItsPaceAndTheArrowKeysChangeIt)
{
    // The gaps are cells 1 and 12, with ten letters between them, which leaves the pointer on its
    // way long enough to change its speed twice.
    RunHarness h({restorationTask({"|{a}bcdefghijk{l}|"}, "al")}, settingsWith(1, TWorkMode::Training));
    h.program().appearance.pointerSpeed = 3;
    h.start();
    h.engine().act({ActKind::SymbolKey, 1, 0, {}});
    h.advanceMs(200); // the judging step: the pointer sets off towards the second gap
    ASSERT_TRUE(h.clock().isActive(TimerId::Pointer));
    // Frames are counted from here, since the journey has already begun when the 200 ms are over.
    const int frames = view(h).pointerFrames;
    h.advanceMs(20);
    EXPECT_EQ(view(h).pointerFrames, frames + 1) << "speed 3: one 1-pixel step per 20 ms";
    h.engine().act({ActKind::PointerSpeed, 0, -1, {}});
    EXPECT_EQ(h.program().appearance.pointerSpeed, 2);
    // Read after the speed change, so the 5 pixels belong to the new pace alone.
    const int x = view(h).pointer.x;
    h.advanceMs(5);
    EXPECT_EQ(view(h).pointer.x, x + 5) << "speed 2: one pixel per millisecond";
    // Two more steps take the speed from 2 through 1 to 0 while the pointer is still travelling.
    // It must then stand at the second gap at once, with its timer stopped, rather than finish the
    // journey.
    h.engine().act({ActKind::PointerSpeed, 0, -1, {}});
    h.engine().act({ActKind::PointerSpeed, 0, -1, {}});
    EXPECT_EQ(h.program().appearance.pointerSpeed, 0) << "never below 0";
    EXPECT_EQ(view(h).pointer.x, RestorationGeometry(view(h).scaleShown, view(h).board).targetX(12, 0))
        << "speed 0 makes the pointer jump";
    EXPECT_FALSE(h.clock().isActive(TimerId::Pointer));
}

TEST(RestorationFormat, TheSpaceAndDeletionKeysWidenTheKeyboard)
{
    // The two tasks have the same three keys and differ in what the gap expects. A space in a gap
    // is enough to bring in the extra keys.
    const TTestTask plain = restorationTask({"|a{b}c|"}, "abc");
    const TTestTask spaced = restorationTask({"|a{ }c|"}, "abc");
    const RestorationScale scale;
    const RestorationBoard pb = restorationBoard(plain), sb = restorationBoard(spaced);
    EXPECT_FALSE(pb.extraKeys);
    EXPECT_TRUE(sb.extraKeys);
    EXPECT_EQ(RestorationGeometry(scale, pb).keyboardWidth(), 162) << "(3 + 0.6) x 45";
    EXPECT_EQ(RestorationGeometry(scale, sb).keyboardWidth(), 225) << "(3 + 2) x 45";
    // Without the extra keys the space key has no place, which the geometry reports as an empty
    // rectangle.
    EXPECT_TRUE(RestorationGeometry(scale, pb).key(kSpaceKey).empty());

    RunHarness h({spaced}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.act({ActKind::SymbolKey, kSpaceKey, 0, {}});
    const auto d = view(h).lastAt(2);
    EXPECT_EQ(d->glyph.symbol, ' ') << "a right space draws nothing visible";
    EXPECT_EQ(d->colour, SymbolColour::Green);
    // The record writes a space as "_", the same sign that an answer string uses for it.
    EXPECT_EQ(h.program().outcome(1).answerRecord, "_");
    EXPECT_EQ(h.run().errorTotal, 0);
    EXPECT_EQ(entryGlyph(' ', 0, true).symbol, '_') << "drawn red, a space shows as _";
    EXPECT_EQ(entryGlyph(' ', 0, true).points, 22);
    EXPECT_EQ(entryGlyph('a', 1, false).points, 18);
}

TEST(RestorationFormat, ClosingUpShiftsTheRestOfTheRowAndThePointersTargets)
{
    // The task text marks an expected deletion with "»", while the answers and the record below
    // write the deletion as "«".
    const std::string del = "»";
    // The row is a, b, the deletion at 3, c, and d at 5. With the switch off, the deletion at cell
    // 3 closes up and what follows in that row moves one cell left. The e at cell 16 opens the
    // next row and keeps shift 0.
    RunHarness h({restorationTask({"|ab{" + del + "}c{d}|", "|{e}|"}, "de", false)},
                 settingsWith(1, TWorkMode::Training));
    h.start();
    h.give("«");
    ASSERT_EQ(view(h).closedUp.size(), 1u);
    EXPECT_EQ(view(h).closedUp[0].at.cell, 3);
    EXPECT_EQ(view(h).closedUp[0].shift, 1);
    EXPECT_FALSE(view(h).lastAt(3).has_value()) << "the deletion symbol itself is not drawn";
    const RestorationGeometry g(view(h).scaleShown, view(h).board);
    // The pointer needs the shift as well. A target worked out for cell 5 without it would stand
    // one cell too far right.
    EXPECT_EQ(view(h).pointer.x, g.targetX(5, 1)) << "the next gap of the row stands one cell left";
    h.give("d");
    // The drawn entry keeps its own cell number 5 and carries the shift beside it, so lookups by
    // cell still find it.
    EXPECT_EQ(view(h).lastAt(5)->at.shift, 1);
    h.give("e");
    EXPECT_EQ(view(h).lastAt(16)->at.shift, 0) << "the next row is not shifted";
    EXPECT_EQ(h.program().outcome(1).answerRecord, cpText("«de"));
    EXPECT_TRUE(view(h).wrongDeletions.empty());
}

TEST(RestorationFormat, AWrongDeletionClosesUpWithARedArrowInTraining)
{
    // Here "»" is the third symbol of the keyboard string, and the gaps expect c and e. The
    // deletion is therefore found as key 3 and not as the separate deletion key.
    RunHarness h({restorationTask({"|ab{c}d{e}|"}, "ce»", false)}, settingsWith(1, TWorkMode::Training));
    h.start();
    // No gap expects a deletion, so the keyboard's own "»" key gives it.
    const auto acts = h.engine().currentFormat().actsForAnswer(h.engine().context(), cpText("«e"));
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].index, 3);
    // Only the first of the two acts is sent, so the pupil deletes at the gap that expects c. The
    // row closes up as for a right deletion, and the error shows in wrongDeletions and in the
    // count.
    h.act(acts[0]);
    EXPECT_EQ(view(h).closedUp.size(), 1u);
    EXPECT_EQ(view(h).wrongDeletions.size(), 1u);
    EXPECT_EQ(h.run().errorTotal, 1);
}

TEST(RestorationFormat, WithThePlusSwitchADeletionIsDrawnInPlace)
{
    // The last argument turns the plus switch on. The deletion at cell 3 is then drawn like any
    // other symbol, and the rest of the row stays where it is.
    RunHarness h({restorationTask({"|ab{»}c|"}, "c", true)}, settingsWith(1, TWorkMode::Training));
    h.start();
    h.give("«");
    EXPECT_TRUE(view(h).closedUp.empty());
    EXPECT_EQ(view(h).lastAt(3)->glyph.symbol, kDeletionSymbol);
}

TEST(RestorationFormat, EachSkipSkipsOneGap)
{
    // Five gaps in cells 1 to 5, with a second task behind them to show that the run moves on
    // after OK.
    RunHarness h({restorationTask({"|{a}{b}{c}{d}{e}|"}, "abcde"), singleChoiceTask("?", {"a", "b"})},
                 settingsWith(2, TWorkMode::Training, 0));
    h.start();
    EXPECT_EQ(h.stage().skipLook, SkipLook::Active);
    // One skip books one item and one error for the gap at the pointer and then moves to the next,
    // unlike a matching task, which is booked whole.
    h.act({ActKind::Skip, 0, 0, {}});
    EXPECT_EQ(h.run().itemsCounted, 1);
    EXPECT_EQ(h.run().errorTotal, 1);
    EXPECT_EQ(h.program().outcome(1).guessableErrors, 0) << "a skip books no guessing error";
    EXPECT_EQ(view(h).lastAt(1)->colour, SymbolColour::Red);
    EXPECT_EQ(h.stage().skipLook, SkipLook::Active) << "active again once the pointer stands at the next gap";
    for (int i = 0; i < 4; ++i) h.act({ActKind::Skip, 0, 0, {}});
    EXPECT_EQ(h.run().itemsCounted, 5);
    EXPECT_EQ(h.run().errorTotal, 5);
    EXPECT_TRUE(h.run().answerReady);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    // A skipped gap leaves its own symbol in entered, so the entries still match the gaps one to
    // one. The answer record leaves it out.
    EXPECT_EQ(h.program().outcome(1).entered, Text(5, static_cast<char>(kSkipSymbol)));
    EXPECT_TRUE(h.program().outcome(1).answerRecord.empty()) << "skips are not part of the answer";
    h.pressOk();
    EXPECT_EQ(h.run().position, 2);
}

TEST(RestorationFormat, TheFreeHintShowsEveryGapInBlue)
{
    RunHarness h({twoGaps(), singleChoiceTask("?", {"a", "b"})}, settingsWith(2, TWorkMode::Hint));
    h.start();
    // The hint fills both gaps in blue and makes the run wait. It uses up a free hint but books no
    // item.
    h.act({ActKind::ModeIcon, 0, 0, {}});
    EXPECT_EQ(view(h).lastAt(2)->colour, SymbolColour::Blue);
    EXPECT_EQ(view(h).lastAt(17)->colour, SymbolColour::Blue);
    EXPECT_TRUE(h.run().wait);
    EXPECT_EQ(h.run().freeHintsUsed, 1);
    h.pressOk();
    EXPECT_EQ(h.program().currentTask().format, TTaskFormat::SingleChoice) << "the hinted task moved later";
    EXPECT_EQ(h.run().itemsCounted, 0);
}

TEST(RestorationFormat, TypedCharactersNeedKeyboardAccessAndAStandingPointer)
{
    RunHarness h({restorationTask({"|{a}bcdefgh{и}|"}, "aи")}, settingsWith(1, TWorkMode::Training));
    h.start();
    // Builds the act from the cp1251 byte of the character. The cast to unsigned char matters for
    // Cyrillic letters, whose bytes lie above 127 and could otherwise become negative.
    const auto typed = [](const char* utf8) {
        return PupilAct{ActKind::TypedCharacter, 0, static_cast<unsigned char>(cpText(utf8)[0]), {}};
    };
    h.act(typed("a"));
    EXPECT_EQ(h.run().itemsCounted, 0) << "keyboard access is off";
    h.program().appearance.keyboardAccess = true;
    // Sent to the engine, so that the next character can be typed while the pointer is still
    // between the gaps.
    h.engine().act(typed("a"));
    EXPECT_EQ(h.run().itemsCounted, 1);
    h.advanceMs(200); // the judging step: the pointer travels to the second gap
    ASSERT_TRUE(h.clock().isActive(TimerId::Pointer));
    h.engine().act(typed("ж"));
    EXPECT_EQ(h.run().itemsCounted, 1) << "refused while the pointer moves: no free retry";
    EXPECT_EQ(h.run().errorTotal, 0);
    h.settle();
    // The same ж that was refused on the way is judged now that the pointer stands. It is not on
    // the keyboard "aи" and still counts as a wrong entry.
    h.act(typed("ж"));
    EXPECT_EQ(h.run().itemsCounted, 2) << "a typed symbol need not be on the keyboard";
    EXPECT_EQ(h.run().errorTotal, 1);
}

// A restoration begun when the time runs out waits for OK like any answer
// begun: the pointer stops, no more symbols come in, OK lights; the gaps
// still open are booked once OK is pressed.
TEST(RestorationFormat, ATimeOutAfterTheFirstGapWaitsForOkAndBooksTheOpenGaps)
{
    TTestSettings s = settingsWith(2, TWorkMode::Training);
    s.timeLimit = 1;
    RunHarness h({restorationTask({"|{a}{b}{c}{d}|"}, "abcd"), singleChoiceTask("?", {"a", "b"})}, s);
    h.start();
    h.give("a");
    // The 62 seconds run past the time limit set above.
    h.advanceSeconds(62);
    h.settle();
    EXPECT_EQ(h.run().end, RunEnd::None) << "the pupil may still confirm";
    EXPECT_TRUE(h.run().okLit());
    EXPECT_FALSE(h.clock().isActive(TimerId::Pointer));
    h.act({ActKind::SymbolKey, 2, 0, {}});
    EXPECT_EQ(h.run().itemsCounted, 1) << "no symbol after the time";
    h.pressOk();
    EXPECT_EQ(h.run().end, RunEnd::TimedOut);
    EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    // The gap filled with "a" counts as one right item and b, c and d as three wrong ones. The
    // single choice task that was never reached adds one more item and one more error, giving 5
    // and 4.
    EXPECT_EQ(h.run().itemsCounted, 4 + 1) << "the three open gaps and the untouched task";
    EXPECT_EQ(h.run().errorTotal, 3 + 1);
    EXPECT_EQ(h.program().outcome(1).errors, 3);
    EXPECT_FALSE(h.clock().isActive(TimerId::Pointer));

    // Untouched, a restoration on screen does not hold the run up.
    RunHarness untouched({restorationTask({"|{a}{b}|"}, "ab"), singleChoiceTask("?", {"a", "b"})}, s);
    untouched.start();
    untouched.advanceSeconds(62);
    untouched.settle();
    EXPECT_EQ(untouched.run().end, RunEnd::TimedOut);
}

TEST(RestorationFormat, TheKeyIsTheAnswerAndTheReviewShowsTheEntries)
{
    // Three kinds of gap in one task: a letter at cell 2, a space at cell 4, and a deletion at
    // cell 17 in the second row.
    RunHarness h({restorationTask({"|a{b}c{ }|", "|x{»}y|"}, "bq", false)}, settingsWith(1, TWorkMode::Training));
    h.start();
    // Each sign of the answer becomes one act. The letter is found on the keyboard, while "_" and
    // "«" go to the space key and the deletion key.
    const auto acts = h.engine().currentFormat().actsForAnswer(h.engine().context(), cpText("b_«"));
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0].index, 1);
    EXPECT_EQ(acts[1].index, kSpaceKey);
    EXPECT_EQ(acts[2].index, kDeletionKey);
    // A symbol without a key cannot be turned into an act, so the list comes back empty.
    EXPECT_TRUE(h.engine().currentFormat().actsForAnswer(h.engine().context(), cpText("z")).empty());
    h.answerWith("q_«");
    EXPECT_EQ(h.run().errorTotal, 1);

    const RestorationBoard board = restorationBoard(h.program().task(1));
    // Rebuilds the state of the gaps from the recorded entries alone, without the run. The wrong q
    // still uses up the first gap, so three entries touch three gaps.
    const Replay r = replayEntries(board, h.program().outcome(1).entered, false);
    ASSERT_EQ(r.gaps.size(), 3u);
    EXPECT_FALSE(r.gaps[0].correct);
    EXPECT_TRUE(r.gaps[2].closesUp);
    EXPECT_EQ(r.touched, 3);
    // In hint mode q misses the first gap, b fills it, and the second q misses the gap of the
    // space. That is two gaps touched by three entries.
    EXPECT_EQ(replayEntries(board, cpText("qbq"), true).touched, 2) << "hint mode: a wrong symbol keeps its gap";
}

TEST(RestorationGeometry, CellsKeysAndTargetsAtTheDesignScale)
{
    // The four underscores leave places empty between the keys. The c is at the seventh place but
    // is still key 3, since keys are numbered without the empty places.
    const RestorationBoard b = restorationBoard(restorationTask({"|a{b}|"}, "ab____c"));
    const RestorationGeometry g(RestorationScale{}, b);
    EXPECT_EQ(g.textArea(), (AreaRect{0, 25, 385, 310}));
    // Cell 17 is 16 cells after the first. With 15 to a row that is row 1, column 1, both counted
    // from 0: left is 5 + 25 = 30 and top is 25 + 71 = 96.
    EXPECT_EQ(g.cellBox(17), (AreaRect{30, 25 + 71, 24, 40})) << "column 1 of row 1";
    EXPECT_EQ(g.targetX(17, 0), 30);
    // A shift of 1 takes off one cell step of 25, from 30 to 5.
    EXPECT_EQ(g.targetX(17, 1), 5);
    EXPECT_EQ(g.targetY(17), 96);
    EXPECT_EQ(g.keyCount(), 3);
    EXPECT_EQ(g.keyboardRows(), 2);
    EXPECT_EQ(g.keyboardTop(), 60 + 310 + 11);
    const AreaRect third = g.key(3);
    EXPECT_EQ(third.top, g.keyboardTop() + 45) << "layout position 7 opens the second row";
    // Looking up a point just inside a key gives back its number, and a point outside the keys
    // gives 0, so key numbers can start at 1.
    EXPECT_EQ(g.keyAt(third.left + 1, third.top + 1), 3);
    EXPECT_EQ(g.keyAt(0, 0), 0);
    EXPECT_EQ(g.symbolOfKey(3), 'c');
}

} // namespace

namespace {

TEST(RestorationFormat, TypedGapsTakeTheLanguageOfTheSelector)
{
    RunHarness h({restorationTask({"|{a}bc|"}, "ab")}, settingsWith(1, TWorkMode::Training));
    // Set before the start, so the first gap is presented with a language already chosen.
    h.program().inputLanguage = InputLanguage::English;
    h.start();
    EXPECT_EQ(h.stage().layout, "00000409") << "the language chosen before stays in force";
}

} // namespace

namespace {

// F10 may lay the board on another background only while nothing entered
// stands on it; a hint shown at the open gap is drawn again with the board.
TEST(RestorationFormat, TheAnswersBackgroundChangesOnlyWhileTheFirstGapIsOpen)
{
    RunHarness h({twoGaps()}, settingsWith(1, TWorkMode::Hint));
    h.start();
    TaskFormat& format = h.engine().currentFormat();
    FormatContext c = h.engine().context();
    // No gap is filled yet, so the board may be drawn again.
    ASSERT_TRUE(format.answersBackgroundMayChange(c));
    const int boards = view(h).boards, frames = view(h).pointerFrames;
    // A copy, so that it keeps the pose from before the redraw.
    const PointerPose standing = view(h).pointer;
    EXPECT_TRUE(format.redrawOwnAnswerArea(c));
    EXPECT_EQ(view(h).boards, boards + 1);
    EXPECT_EQ(view(h).pointerFrames, frames + 1) << "the pointer stands where it stood";
    EXPECT_EQ(view(h).pointer.x, standing.x);

    h.act({ActKind::SymbolKey, 2, 0, {}}); // wrong: the hint blinks, the gap stays open
    ASSERT_TRUE(format.answersBackgroundMayChange(c));
    EXPECT_TRUE(format.redrawOwnAnswerArea(c));
    // The blink drew the symbol many times. One drawing is left here, so redrawing the board
    // starts the list afresh and puts the hinted symbol back once.
    ASSERT_EQ(view(h).drawn.size(), 1u);
    EXPECT_EQ(view(h).lastAt(2)->colour, SymbolColour::Blue);

    h.act({ActKind::SymbolKey, 1, 0, {}}); // right: the first gap is filled
    EXPECT_FALSE(format.answersBackgroundMayChange(c));
    const int filled = view(h).boards;
    // The refusal comes before the board is touched: the result is false and the number of boards
    // drawn does not change.
    EXPECT_FALSE(format.redrawOwnAnswerArea(c));
    EXPECT_EQ(view(h).boards, filled) << "the entry stays on the board";
}

} // namespace
