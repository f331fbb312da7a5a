// Sequence tasks: the number labels beside the element windows. The
// elements themselves are the task area's answer windows, drawn again from
// the current order after every swap.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"
#include "session/task_view.h"

class SequenceView : public TaskView {
public:
    // The numbers 1..count beside the answer windows, level with each
    // window's top.
    virtual void showNumberLabels(int count) = 0;
};

class NullSequenceView : public SequenceView {
public:
    void hideControls() override {}
    void showNumberLabels(int) override {}
};
