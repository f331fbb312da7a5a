#include "formats/entry/entry_definition.h"
#include "formats/entry/entry_format.h"
#include "formats/entry/entry_view.h"

namespace {

class DirectEntryDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::DirectEntry; }
    Text caption(const TTestTask& task) const override { return DirectEntryFormat::captionOf(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<DirectEntryFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullEntryView>(); }
};

} // namespace

const FormatDefinition& directEntryFormat()
{
    static const DirectEntryDefinition kDefinition;
    return kDefinition;
}
