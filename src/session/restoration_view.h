// Restoration tasks: the text grid or picture with its gaps, the symbol keyboard and the travelling pointer.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class RestorationView {
public:
    virtual ~RestorationView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullRestorationView : public RestorationView {
public:
    void hideControls() override {}
};
