// The fill-in boxes over the blanks of a completion task.
#pragma once
#include "session/completion_view.h"
#include "shell/view_context.h"

class CompletionBoxes : public NullCompletionView {
public:
    explicit CompletionBoxes(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
