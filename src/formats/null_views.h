// The views of every registered format, drawn nowhere: for tests and the
// kit's headless runs, which look at the run and not at the screen.
#pragma once
#include "session/task_view.h"

#include <memory>
#include <vector>

class NullTaskViews {
public:
    NullTaskViews();
    NullTaskViews(const NullTaskViews&) = delete;
    NullTaskViews& operator=(const NullTaskViews&) = delete;

    TaskViews& views() { return views_; }

private:
    std::vector<std::unique_ptr<TaskView>> nulls_;
    TaskViews views_;
};
