// The definition of restoration tasks (5), as the registry lists it.
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& restorationFormat();
