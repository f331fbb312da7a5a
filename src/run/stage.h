// The run engine's view of the main window: everything the logic asks of
// the screen, nothing more. The Qt main window implements it by drawing;
// tests implement it by recording the calls. Message boxes ("Нема даних",
// ...) go through the MessagePort it extends.
#pragma once
#include "content/test_settings.h"
#include "core/message_port.h"
#include "core/text.h"
#include "run/run_state.h"
#include <string_view>
#include <vector>

enum class Tint {
    Selected,        // 255, 255, 0
    CorrectSelected, // 0, 255, 0
    WrongSelected,   // 255, 100, 255
    Hint,            // 0, 255, 255
    Wrong,           // 255, 128, 80: wrong concepts and sequence places
};

enum class PetalColour {
    NotDone,  // 176, 176, 255
    Done,     // 255, 255, 128
    Chosen,   // 220, 220, 255: the current task
    Review,   // 200, 128, 192
    LastCall, // 150, 150, 250: tasks still open nine seconds before the limit
};

enum class MenuCaption { Test, Settings, Result, Decor, Exit, Help };

class Stage : public MessagePort {
public:
    // Question window (text slot 2) and its transition effect.
    virtual void showQuestionArea() = 0;
    virtual void renderQuestion(const Text& markup) = 0;
    // source 0 is the idle picture, n > 0 text slot n.
    virtual void startTransition(int source) = 0;
    // The presentation timer gives a pending transition one step per tick.
    virtual bool transitionPending() const = 0;
    virtual void transitionStep() = 0;

    // The title card of the open test (mark-up text).
    virtual void showTitleCard(const Text& title) = 0;

    // Caption label above the task: the set name, or the task's format.
    virtual void showSetName() = 0;
    virtual void showFormatCaption(const Text& caption, bool attachment) = 0;
    // Prepares the attachment of a task (its number in the test file);
    // true when the task has one.
    virtual bool prepareAttachment(int taskNumber) = 0;

    virtual void setOkLook(OkLook look) = 0;
    virtual void setSkipVisible(bool visible) = 0;
    virtual void setSkipLook(SkipLook look) = 0;
    virtual void setMenuEnabled(MenuCaption caption, bool enabled) = 0;

    // Task area: empty it, hide every format control (entry lines, drop-down
    // lists, the counterparts window, number labels, selectors).
    virtual void clearTaskArea() = 0;
    virtual void hideFormatControls() = 0;
    // Lays out one answer window per text and draws the texts in one size
    // (a text naming a picture of the test folder is drawn as the picture).
    virtual void showAnswerWindows(const std::vector<Text>& texts) = 0;
    virtual void tintWindow(int window, Tint tint) = 0;
    // Draws back what the window showed before it was tinted.
    virtual void untintWindow(int window) = 0;

    // Flower diagram.
    virtual void drawFlower(int petals, int doneCount, bool allBlue) = 0;
    virtual void markPetal(int petal, PetalColour colour) = 0;
    // The progress disc with items and errors, and its text (may be empty).
    virtual void showProgress(int items, int errors, const Text& text) = 0;
    // Credit: the best count of correct items (empty text: nothing drawn).
    virtual void showBest(const Text& text) = 0;
    virtual void showTaskNumber(int task) = 0;
    // The static icon of the mode; the apple shows the free hints taken.
    virtual void drawModeIcon(TWorkMode mode, int freeHintsUsed) = 0;
    // One frame of the icon's spin after the end (tick 1, 2, ...).
    virtual void spinIconFrame(int tick) = 0;
    // One frame (0..68) of the result display; grade 0 draws the check mark.
    virtual void revealFrame(int frame, int grade) = 0;
    virtual void showFinalResult(int gradingSystem, int grade, bool gradeShown) = 0;

    virtual void showClock(int elapsedSeconds, int limitSeconds, bool countdown) = 0;
    virtual void showPupilBanner(const Text& name) = 0;

    virtual void playSound(std::string_view name) = 0;
    // Windows layout identifiers: "00000422", "00000409", "00000419".
    virtual void setKeyboardLayout(std::string_view layoutId) = 0;
};
