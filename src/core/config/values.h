#pragma once
// Reading the plain value forms of Config.xml.

#include <QString>

namespace tb::config {

// Decimal digits with an optional sign; `fallback` when empty or not a number.
int readInteger(const QString& text, int fallback);

// Songs per page from `N`: 30, 50, 100, 150 or 200; anything else gives 30.
int songsPerPage(const QString& text);

// `ProxyEnable` as a mode: 1 or 2, anything else 0.
int proxyMode(const QString& text);

// `ProxyPort`: the number, 80 when empty or not a number.
int proxyPort(const QString& text);

// `Loop` as read at start-up: the number, 8 when missing or not a number
// (a number other than 8, 9 and 10 is returned as it is).
int loopValue(const QString& text);

}  // namespace tb::config
