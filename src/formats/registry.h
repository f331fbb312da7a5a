// The task formats of the program, one line each in registry.cpp. A new
// format is a folder of its own under formats/ and one line there.
#pragma once
#include "formats/format_definition.h"

#include <span>

// Every format, in the order the test source language lists them.
std::span<const FormatDefinition* const> registeredFormats();

// The definition of a format code; nullptr for a code no format has (a
// damaged result file may carry one).
const FormatDefinition* findFormat(TTaskFormat code);
// The definition a test source names ("single", "matching", ...); nullptr for none.
const FormatDefinition* findSourceFormat(const std::string& name);
