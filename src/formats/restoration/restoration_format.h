// Restoration (5): a text on a grid with gaps; a pointer travels to each gap
// in turn and the pupil fills it from the symbol keyboard (or the computer
// keyboard when keyboard access is on). Every entry is judged at once; the
// judging step only moves the pointer between gaps and leaves the task.
#pragma once
#include "formats/restoration/restoration_board.h"
#include "formats/restoration/restoration_geometry.h"
#include "session/task_format.h"

// The hint blink draws and erases the right symbol over this many pointer
// ticks, each this long: at the pointer's 1 ms pace it could not be seen.
constexpr int kBlinkTicks = 21;
constexpr int kBlinkIntervalMs = 20;

class RestorationFormat : public TaskFormat {
public:
    // "Відновлення"
    static Text captionOf(const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(task); }
    FormatTraits traits() const override;
    void present(FormatContext& c) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    // All gaps are filled and the answer waits for OK.
    bool hasAnswer(const FormatContext& c) const override;
    // Some gaps are filled: the run waits for OK like any answer begun, the
    // pointer stands still and the gaps still open are booked afterwards.
    bool waitsAtTimeOut(const FormatContext& c) const override;
    void readyAtTimeOut(FormatContext& c) override;
    void bookUnanswered(FormatContext& c) override;

    void pressSymbolKey(FormatContext& c, int key) override;
    void typeCharacter(FormatContext& c, unsigned char code) override;
    void changePointerSpeed(FormatContext& c, int step) override;
    void pointerTick(FormatContext& c) override;
    // Only while the first gap is still open: what is entered later stands
    // on the background it was drawn on.
    bool answersBackgroundMayChange(const FormatContext& c) const override;
    bool redrawOwnAnswerArea(FormatContext& c) override;

    // The entered symbols in gap order ("_" a space, "«" the deletion
    // symbol), each as the key that gives it.
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;

    // What the pointer is doing, for tests and the window.
    bool pointerMoving() const { return moving_; }
    bool blinking() const { return blinkLeft_ > 0; }
    int currentGap() const { return gap_; }
    const PointerPose& pointer() const { return pose_; }

private:
    void enter(FormatContext& c, unsigned char symbol, bool skipped);
    void drawEntry(FormatContext& c, const RestorationGap& g, unsigned char v, SymbolColour colour, bool correct);
    void startPointer(FormatContext& c);
    void arrive(FormatContext& c);
    void blinkTick(FormatContext& c);
    GapPlace placeOf(const RestorationGap& g) const;
    const RestorationGap* current() const;

    RestorationBoard board_;
    RestorationScale scale_;
    int position_ = 0;       // the task on screen
    std::size_t gap_ = 0;    // index of the current gap; gaps.size() after the last
    bool repeat_ = false;    // hint mode: the current gap's symbol was shown
    RowShift shift_;
    bool moving_ = false;
    int targetX_ = 0;
    int blinkLeft_ = 0;
    PointerPose pose_;
};
