#pragma once
// Byte-wise text rules shared by every subsystem.

#include <string>
#include <string_view>

namespace tb::base {

// Drops every byte up to 0x20 (blanks and control bytes) at both ends.
std::string_view trim(std::string_view text);

// ASCII case-insensitive equality; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The text with ASCII letters lowered; other bytes unchanged.
std::string asciiLower(std::string_view text);

}  // namespace tb::base
