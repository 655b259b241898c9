#pragma once
// Query values of the login, presence and test requests go out as they are, in GBK.
// A few bytes cannot: a blank or a control byte breaks the request line (the HTTP
// client refuses such an address), and "#" would cut the rest off as a fragment.
// Only those are escaped as "%XX"; everything else, bytes above 0x7F included, stays.

#include <QString>

#include <string>
#include <string_view>

namespace tb::config {

// `bytes` with each byte up to 0x20, 0x7F and "#" as "%" and two upper-case hex digits.
std::string requestSafe(std::string_view bytes);

// requestSafe() of the GBK form of `text`.
std::string queryValue(const QString& text);

// Overwrites the bytes before the string lets go of them, for copies of a password.
void wipe(std::string& bytes);

}  // namespace tb::config
