#pragma once

#include <string>
#include <string_view>

namespace tb::base {

// Encodes bytes (normally GBK) for a media address or a query value: every byte
// below 0x21 or above 0x80, and each of " #%*<>[]", becomes "%" and two upper-case
// hex digits; every other byte stays, so "&=+?/:" pass unchanged.
std::string percentEncode(std::string_view bytes);

// `bytes` with each byte that `escape` picks as "%" and two upper-case hex digits.
std::string percentEscape(std::string_view bytes, bool (*escape)(unsigned char));

// percentEncode of the GBK form of UTF-8 text.
std::string percentEncodeText(std::string_view utf8);

}  // namespace tb::base
