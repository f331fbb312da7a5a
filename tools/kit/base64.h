// Base64 of the pictures that quiz files carry inside them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::string base64Encode(std::string_view bytes);
// Blanks and line ends are skipped; any other stray character, or a
// length that no encoding gives, is refused.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace kit
