// The definitions of the three choice formats, as the registry lists them:
// single choice (0), multiple choice with any number of answers (1) and
// multiple choice with N answers (6).
#pragma once
#include "formats/format_definition.h"

const FormatDefinition& singleChoiceFormat();
const FormatDefinition& multipleChoiceFormat();
const FormatDefinition& multipleChoiceNFormat();
