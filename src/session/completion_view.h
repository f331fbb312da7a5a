// Completion tasks: the fill-in boxes over the blanks of the passage.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class CompletionView {
public:
    virtual ~CompletionView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullCompletionView : public CompletionView {
public:
    void hideControls() override {}
};
