// Completion tasks: the passage in one answer window and the fill-in boxes
// over its blanks. The main window draws it; the null view serves tests and
// the kit.
#pragma once
#include "core/text.h"
#include "session/task_view.h"
#include <vector>

// One blank's drop-down box.
struct FillInBox {
    std::vector<Text> choices; // in the order the list offers them
    // The text the passage reserves room for at the blank (the longest
    // choice in a run, the chosen text and a space in review); the box is
    // sized from its length.
    Text sizing;
    // What the box shows once placed: empty in a run, the chosen text in review.
    Text shown;
};

enum class FillInColour {
    Plain,   // 220, 240, 160
    Correct, // 64, 255, 128
    Wrong,   // 255, 144, 64
    Hint,    // 160, 160, 255: the correct choice shown
};

class CompletionView : public TaskView {
public:
    // Renders the passage into the one answer window (the tall one for a
    // long text) with room reserved at its blanks, then places box k over
    // blank k, open to the mouse only.
    virtual void showPassage(const Text& passage, const std::vector<FillInBox>& boxes, bool tallWindow) = 0;
    // Puts a text into box k (1-based) and colours it.
    virtual void showInBox(int box, const Text& text) = 0;
    virtual void colourBox(int box, FillInColour colour) = 0;
    // No box can be changed any more.
    virtual void lockBoxes() = 0;
};

class NullCompletionView : public CompletionView {
public:
    void hideControls() override {}
    void showPassage(const Text&, const std::vector<FillInBox>&, bool) override {}
    void showInBox(int, const Text&) override {}
    void colourBox(int, FillInColour) override {}
    void lockBoxes() override {}
};
