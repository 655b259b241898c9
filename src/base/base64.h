#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tb::base {

// Standard Base64 with padding, no line breaks.
std::string base64Encode(std::string_view bytes);

// Decodes standard Base64; blanks and line breaks are skipped (MIME style).
// Anything else outside the alphabet, or a bad length, gives nullopt.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text);

}  // namespace tb::base
