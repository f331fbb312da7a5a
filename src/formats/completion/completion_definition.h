// The definition of completion tasks (7), as the registry lists it.
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& completionFormat();
