// The task formats of the program, one line each in registry.cpp. A new
// format is a folder of its own under formats/ and one line there.
#pragma once
#include "formats/format_definition.h"

#include <span>

// Every format, in the order of its code.
std::span<const FormatDefinition* const> registeredFormats();

// The definition of a format code; nullptr for a code no format has (a
// damaged result file may carry one).
const FormatDefinition* findFormat(TTaskFormat code);
