// What a task format shows in the task area besides the answer windows
// (letter boxes, the symbol keyboard, answer lines, ...). Each format that
// has such a view declares its own interface on this base in its folder;
// the window implements it with widgets, tests and the kit with nulls.
#pragma once
#include "content/test_task.h"
#include <utility>
#include <vector>

class TaskView {
public:
    virtual ~TaskView() = default;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

// The views of the formats on one screen, each under the format it serves.
class TaskViews {
public:
    void add(TTaskFormat format, TaskView& view);
    // The view of a format; nullptr when the format has none of its own.
    TaskView* of(TTaskFormat format) const;
    // Every view's controls go, in the order the views were added.
    void hideAll() const;

private:
    std::vector<std::pair<TTaskFormat, TaskView*>> views_;
};
