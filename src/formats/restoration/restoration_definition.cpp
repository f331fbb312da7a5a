#include "formats/restoration/restoration_definition.h"
#include "formats/restoration/restoration_format.h"
#include "formats/restoration/restoration_view.h"

namespace {

class RestorationDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Restoration; }
    Text caption(const TTestTask& task) const override { return RestorationFormat::captionOf(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<RestorationFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullRestorationView>(); }
};

} // namespace

const FormatDefinition& restorationFormat()
{
    static const RestorationDefinition kDefinition;
    return kDefinition;
}
