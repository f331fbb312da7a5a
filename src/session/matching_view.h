// Matching tasks: the letter boxes over the concept windows and the counterparts window.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class MatchingView {
public:
    virtual ~MatchingView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullMatchingView : public MatchingView {
public:
    void hideControls() override {}
};
