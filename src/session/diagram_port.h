// The flower diagram, the progress disc, the mode icon, the clock and the
// pupil's banner; with them what recording a finished run shows there.
#pragma once
#include "content/test_settings.h"
#include "core/text.h"
#include <string>

enum class PetalColour {
    NotDone,  // 176, 176, 255
    Done,     // 255, 255, 128
    Chosen,   // 220, 220, 255: the current task
    Review,   // 200, 128, 192
    LastCall, // 150, 150, 250: tasks still open nine seconds before the limit
};

class DiagramPort {
public:
    virtual ~DiagramPort() = default;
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
    // The spin stops; the icon's static picture goes back over its piece.
    virtual void stopIconSpin() = 0;
    // One frame of the result display; grade 0 draws the check mark.
    virtual void revealFrame(int frame, int grade) = 0;
    virtual void showFinalResult(int gradingSystem, int grade, bool gradeShown) = 0;
    // The result name of the run on the diagram (sorted: the zig-zag line).
    virtual void stampResultName(const std::string& name, bool sorted) = 0;
    // A name tried while a free one is sought: bold, dark red.
    virtual void stampCandidateName(const std::string& name) = 0;
    // The finished run may now be stepped through.
    virtual void showFinalState() = 0;

    virtual void showClock(int elapsedSeconds, int limitSeconds, bool countdown) = 0;
    virtual void showPupilBanner(const Text& name) = 0;
};
