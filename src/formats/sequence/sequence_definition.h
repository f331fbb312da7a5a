// The definition of sequence tasks (3), as the registry lists it.
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& sequenceFormat();
