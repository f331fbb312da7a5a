// The letter boxes over the concept windows and the counterparts window "Відповідники".
#pragma once
#include "session/matching_view.h"
#include "shell/view_context.h"

class MatchingPanel : public NullMatchingView {
public:
    explicit MatchingPanel(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
