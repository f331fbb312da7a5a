// Sequence tasks: the number labels beside the element windows.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class SequenceView {
public:
    virtual ~SequenceView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullSequenceView : public SequenceView {
public:
    void hideControls() override {}
};
