#pragma once
// The message line of the presence answer: a friendly broadcast that changes every minute,
// headed by the local time, so the client's marquee shows something new on each report.

#include <ctime>
#include <string>

namespace tb::service {

// The line for the minute holding `when` (UTF-8), for example "[14:05] 欢迎来到Lyrafon…".
std::string bulletinLine(std::time_t when);

}  // namespace tb::service
