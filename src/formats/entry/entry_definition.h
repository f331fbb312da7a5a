// The definition of direct entry tasks (2), as the registry lists it.
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& directEntryFormat();
