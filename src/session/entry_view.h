// Direct entry tasks: the answer lines under the prompts and the language selector.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class EntryView {
public:
    virtual ~EntryView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullEntryView : public EntryView {
public:
    void hideControls() override {}
};
