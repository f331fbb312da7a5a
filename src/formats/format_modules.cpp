#include "formats/format_modules.h"
#include "formats/registry.h"
#include "formats/test_file.h"

FormatModules::FormatModules()
{
    for (const FormatDefinition* format : registeredFormats()) modules_.emplace_back(format->code, format->makeRules());
}

TaskFormat& FormatModules::forFormat(TTaskFormat format)
{
    for (auto& [code, module] : modules_)
        if (code == format) return *module;
    // No loaded task carries another code; the first format is the harmless answer.
    return *modules_.front().second;
}

const TestFileBlocks& FormatModules::testFileBlocks() const { return registeredBlocks(); }
