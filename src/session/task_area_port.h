// The task area shared by the formats: the stacked answer windows and their
// tints. What a single format adds (letter boxes, the symbol keyboard, ...)
// belongs to that format's view.
#pragma once
#include "core/text.h"
#include <vector>

enum class Tint {
    Selected,        // 255, 255, 0
    CorrectSelected, // 0, 255, 0
    WrongSelected,   // 255, 100, 255
    Hint,            // 0, 255, 255
    Wrong,           // 255, 128, 80: wrong concepts and sequence places
};

class TaskAreaPort {
public:
    virtual ~TaskAreaPort() = default;
    // Empties the task area.
    virtual void clearTaskArea() = 0;
    // Hides every format control (entry lines, drop-down lists, the
    // counterparts window, number labels, selectors).
    virtual void hideFormatControls() = 0;
    // Lays out one answer window per text and draws the texts in one size
    // (a text naming a picture of the test folder is drawn as the picture).
    virtual void showAnswerWindows(const std::vector<Text>& texts) = 0;
    virtual void tintWindow(int window, Tint tint) = 0;
    // Draws back what the window showed before it was tinted.
    virtual void untintWindow(int window) = 0;
};
