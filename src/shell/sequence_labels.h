// The number labels beside the windows of a sequence task.
#pragma once
#include "session/sequence_view.h"
#include "shell/view_context.h"

class SequenceLabels : public NullSequenceView {
public:
    explicit SequenceLabels(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
