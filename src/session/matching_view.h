// Matching tasks: the letter boxes over the concept windows and the counterparts window.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"

class MatchingView {
public:
    virtual ~MatchingView() = default;
};

class NullMatchingView : public MatchingView {};
