// The fields of the registration card on the task area.
#pragma once
#include "session/card_view.h"
#include "shell/view_context.h"

class CardPanel : public NullCardView {
public:
    explicit CardPanel(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
