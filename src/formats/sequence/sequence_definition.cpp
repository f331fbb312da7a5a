#include "formats/sequence/sequence_definition.h"
#include "formats/sequence/sequence_format.h"
#include "formats/sequence/sequence_view.h"

namespace {

class SequenceDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Sequence; }
    Text caption(const TTestTask& task) const override { return SequenceFormat::captionOf(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<SequenceFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullSequenceView>(); }
};

} // namespace

const FormatDefinition& sequenceFormat()
{
    static const SequenceDefinition kDefinition;
    return kDefinition;
}
