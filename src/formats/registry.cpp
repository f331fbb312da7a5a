/*
 * Holds the table of task formats and looks definitions up in it by source name or by code. Both
 * searches walk the table in order and give nullptr when nothing matches, so callers must test the
 * result.
 */
#include "formats/registry.h"
#include "formats/choice/choice_definition.h"
#include "formats/completion/completion_definition.h"
#include "formats/entry/entry_definition.h"
#include "formats/matching/matching_definition.h"
#include "formats/restoration/restoration_definition.h"
#include "formats/sequence/sequence_definition.h"

#include <array>

std::span<const FormatDefinition* const> registeredFormats()
{
    // The size must equal the number of entries: a larger one would leave null pointers at the
    // end, which both searches would dereference.
    static const std::array<const FormatDefinition*, 8> kFormats = {
        &singleChoiceFormat(),
        &multipleChoiceFormat(),
        &multipleChoiceNFormat(),
        &directEntryFormat(),
        &sequenceFormat(),
        &matchingFormat(),
        &restorationFormat(),
        &completionFormat(),
    };
    return kFormats;
}

const FormatDefinition* findSourceFormat(const std::string& name)
{
    for (const FormatDefinition* format : registeredFormats())
        if (format->sourceName == name) return format;
    return nullptr;
}

const FormatDefinition* findFormat(TTaskFormat code)
{
    for (const FormatDefinition* format : registeredFormats())
        if (format->code == code) return format;
    return nullptr;
}
