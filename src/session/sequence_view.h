// Sequence tasks: the number labels beside the element windows.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class SequenceView {
public:
    virtual ~SequenceView() = default;
};

class NullSequenceView : public SequenceView {};
