// Restoration tasks: the text grid or picture with its gaps, the symbol keyboard and the travelling pointer.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class RestorationView {
public:
    virtual ~RestorationView() = default;
};

class NullRestorationView : public RestorationView {};
