// The text grid with its gaps, the symbol keyboard and the pointer of a restoration task.
#pragma once
#include "session/restoration_view.h"
#include "shell/view_context.h"

class RestorationPanel : public NullRestorationView {
public:
    explicit RestorationPanel(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
