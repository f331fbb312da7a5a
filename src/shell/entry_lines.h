// The answer lines of a direct entry task and the language selector.
#pragma once
#include "session/entry_view.h"
#include "shell/view_context.h"

class EntryLines : public NullEntryView {
public:
    explicit EntryLines(ViewContext& context) : context_(context) {}

private:
    ViewContext& context_;
};
