// The definition of matching tasks (4), as the registry lists it.
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& matchingFormat();
