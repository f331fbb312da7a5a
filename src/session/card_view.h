// The registration card: class number and letter, the pupil list or the typed name field.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class CardView {
public:
    virtual ~CardView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullCardView : public CardView {
public:
    void hideControls() override {}
};
