// The rules of every registered format for one run engine: the engine asks
// for the module of the task on screen by its format.
#pragma once
#include "session/task_format.h"

#include <memory>
#include <utility>
#include <vector>

class FormatModules : public FormatLookup {
public:
    FormatModules();
    TaskFormat& forFormat(TTaskFormat format) override;
    const TestFileBlocks& testFileBlocks() const override;

private:
    std::vector<std::pair<TTaskFormat, std::unique_ptr<TaskFormat>>> modules_;
};
