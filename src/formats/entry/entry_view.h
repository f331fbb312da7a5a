// Direct entry tasks: the answer lines under the prompts and the language selector.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"
#include "session/keyboard_language.h"
#include "session/task_view.h"
#include <vector>

// The background of an answer line.
enum class LineColour {
    Plain,   // 255, 255, 128: while typing and in review
    Correct, // 64, 255, 128
    Wrong,   // 255, 144, 64
    Hint,    // 160, 160, 255: the line shows an accepted answer
};

class EntryView : public TaskView {
public:
    // Lines 1..count under the answer windows: empty, writable, plain; the
    // input focus in line 1. The other lines are hidden.
    virtual void showLines(int count) = 0;
    // Lines 1..texts.size() holding what was recorded, read-only and plain.
    virtual void showRecordedLines(const std::vector<Text>& texts) = 0;
    virtual void setLineText(int line, const Text& text) = 0;
    virtual void colourLine(int line, LineColour colour) = 0;
    // Nothing more can be typed into the lines.
    virtual void lockLines() = 0;
};

class NullEntryView : public EntryView {
public:
    void hideControls() override {}
    void showLines(int) override {}
    void showRecordedLines(const std::vector<Text>&) override {}
    void setLineText(int, const Text&) override {}
    void colourLine(int, LineColour) override {}
    void lockLines() override {}
};
