/*
 * Looks up the task's format and lets it write the key; a format that is not found gives an empty
 * string.
 */
#include "kit/answer_key.h"
#include "formats/registry.h"

namespace kit {

std::string answerKey(const TTestTask& t)
{
    const FormatDefinition* format = findFormat(t.format);
    return format ? format->answerKey(t) : std::string();
}

} // namespace kit
