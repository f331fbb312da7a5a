/*
 * Makes a null view for each registered format that offers one; nulls_ owns it, views_ finds it by
 * format code.
 */
#include "formats/null_views.h"
#include "formats/registry.h"

NullTaskViews::NullTaskViews()
{
    for (const FormatDefinition* format : registeredFormats()) {
        if (!format->makeNullView) continue;
        std::unique_ptr<TaskView> view = format->makeNullView();
        views_.add(format->code, *view);
        nulls_.push_back(std::move(view));
    }
}
