/*
 * Keeps a list of view pointers it does not own, keyed by task format; a lookup returns the first
 * match, and hiding visits a view added under several formats just once.
 */
#include "session/task_view.h"

#include <algorithm>

void TaskViews::add(TTaskFormat format, TaskView& view) { views_.emplace_back(format, &view); }

TaskView* TaskViews::of(TTaskFormat format) const
{
    const auto it = std::find_if(views_.begin(), views_.end(), [format](const auto& v) { return v.first == format; });
    return it == views_.end() ? nullptr : it->second;
}

void TaskViews::hideAll() const
{
    std::vector<TaskView*> hidden;
    for (const auto& [format, view] : views_) {
        if (std::find(hidden.begin(), hidden.end(), view) != hidden.end()) continue;
        view->hideControls();
        hidden.push_back(view);
    }
}
