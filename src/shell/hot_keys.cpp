/*
 * Turns a key press in the main window into a change of the pointer speed, the clock, the diagram
 * or the task's text look, or into a shell action such as help or sending a result again. press
 * looks at the timers and the task on screen first, then changes what the stage holds and asks the
 * stage to draw again. The session, stage, timers, engine and shell are held as references and
 * must outlive this object.
 */
#include "shell/hot_keys.h"
#include "core/cp1251.h"
#include "presentation/colour_theme.h"
#include "presentation/main_screen_look.h"
#include "run/result_review.h"
#include "run/run_engine.h"
#include "session/timers.h"
#include "shell/main_stage.h"
#include "admin/shell_actions.h"

#include <Qt>

#include <algorithm>

HotKeys::HotKeys(Program& program, MainStage& stage, Timers& timers, RunEngine& engine, ShellActions& shell)
    : program_(program), stage_(stage), timers_(timers), engine_(engine), shell_(shell)
{
}

bool HotKeys::taskCurrent() const
{
    // position counts from 1, so with 20 tasks both 0 and 21 are refused. press tests this before
    // it reads the task's outcome or format.
    const TRunState& run = program_.run;
    // A restoration task shows its board instead of answer windows.
    return run.inProgress() && run.position >= 1 && run.position <= program_.taskCount() &&
           (stage_.answerWindowCount() > 0 || stage_.restorationPanel().active());
}

bool HotKeys::windowSelected() const
{
    // Looks up the outcome at run.position, so taskCurrent must hold first; press ensures this by
    // testing it earlier in the same condition.
    const TTaskOutcome& o = program_.outcome(program_.run.position);
    return std::any_of(o.selected.begin(), o.selected.end(), [](bool s) { return s; });
}

// F10: the plain answers background and back, where the task's format lets
// it change now; the format redraws its own answer area or the answer
// windows are drawn again.
void HotKeys::answersBackgroundKey()
{
    TaskFormat& format = engine_.currentFormat();
    FormatContext c = engine_.context();
    // Asked before the toggle, so a refused key leaves the stage's background as it was.
    if (!format.answersBackgroundMayChange(c)) return;
    stage_.togglePlainAnswersBackground();
    if (!format.redrawOwnAnswerArea(c)) stage_.redrawAnswers();
}

// The review decides what Insert may do with its result; the chart is the
// monitoring window's.
void HotKeys::insertKey()
{
    ResultReview& review = shell_.review();
    switch (review.insertAction()) {
    case InsertAction::Nothing: break;
    case InsertAction::ShowChart: shell_.openResultChart(); break;
    // The callback holds the review by reference, so the review has to live until the password is
    // answered.
    case InsertAction::AskPassword: shell_.askPassword([&review] { review.unlockByPassword(); }); break;
    }
}

bool HotKeys::press(int key)
{
    // Even F1 gets false here, so to the caller the key looks like one that is no hot key.
    if (timers_.isActive(TimerId::Presentation)) return false;
    const bool clock = timers_.isActive(TimerId::RunClock);
    const MainScreenLook* look = stage_.look();
    const bool colourTheme = look && look->colourTheme();
    TextLook& text = stage_.textLook();
    // Always lets the key act at once, WhileNothingSelected until the pupil has selected a window;
    // another rule refuses it.
    const auto styleKeyActs = [this](AnswerStyleKeys rule) {
        return rule == AnswerStyleKeys::Always || (rule == AnswerStyleKeys::WhileNothingSelected && !windowSelected());
    };
    // A function rather than a value, so that the format is asked after the clock and taskCurrent
    // tests have passed.
    const auto traits = [this] { return engine_.currentFormat().traits(); };
    switch (key) {
    case Qt::Key_F1:
        if (!clock) shell_.openHelp();
        return true;
    case Qt::Key_F2:
        shell_.openAbout();
        return true;
    // Left sends a step of 1 and Right a step of -1; act may be empty and is tested before the
    // call.
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The engine keeps the speed within 0..3 and tells a travelling pointer.
        if (clock && stage_.viewContext().act)
            stage_.viewContext().act({ActKind::PointerSpeed, 0, key == Qt::Key_Left ? 1 : -1, {}});
        return true;
    case Qt::Key_F3:
        if (clock && program_.testOpen() && !(colourTheme && look->clockFrame)) {
            stage_.clock().nextColourStep();
            stage_.showClockPicture();
        }
        return true;
    case Qt::Key_F4:
        if (clock && !colourTheme) {
            // A composition still waiting is dealt with first, so the colour step works on a
            // diagram that has the latest marks.
            stage_.composeNow();
            stage_.flower().nextProgressColour();
            stage_.showDiagram();
        }
        return true;
    case Qt::Key_F5:
        if (clock && taskCurrent() && styleKeyActs(traits().colourKey)) {
            // Stored before the redraw, because redrawAnswers takes its colour from the stage's
            // text look.
            text.answers = textColour(program_.random(8));
            stage_.redrawAnswers();
        }
        return true;
    case Qt::Key_F6:
        if (clock && taskCurrent()) {
            text.question = textColour(program_.random(8));
            stage_.redrawQuestion();
        }
        return true;
    case Qt::Key_F7:
        if (clock && taskCurrent() && styleKeyActs(traits().boldKey)) {
            text.answersBold = !text.answersBold;
            // The options dialog shows and saves the new style.
            program_.appearanceSettings.answersBold = text.answersBold;
            stage_.redrawAnswers();
        }
        return true;
    case Qt::Key_F8:
        if (clock && taskCurrent()) {
            text.questionBold = !text.questionBold;
            program_.appearanceSettings.questionBold = text.questionBold;
            stage_.redrawQuestion();
        }
        return true;
    case Qt::Key_F9:
        if (clock && taskCurrent()) {
            stage_.togglePlainQuestionBackground();
            // The redraw reads its transition effect from program_.appearance, so this must come
            // before it; the effect stays set afterwards.
            program_.appearance.effect = TransitionEffect::Appear;
            stage_.redrawQuestion();
        }
        return true;
    case Qt::Key_F10:
        if (clock && taskCurrent()) answersBackgroundKey();
        return true;
    case Qt::Key_Insert:
        // Insert and End work while the run clock is stopped, the reverse of F3 to F10, which need
        // it running.
        if (!clock) insertKey();
        return true;
    case Qt::Key_End:
        // The recorded mode and the pupil's name decide, as the file holds them.
        if (!clock && program_.testOpen() && !program_.sets.reviewedResult.empty()) shell_.resendResult();
        return true;
    default: return false;
    }
}
