/*
 * Turns Config.xml value text into integers: each reader parses decimal text through readInteger,
 * and where only some values are allowed, anything else becomes a default.
 */
#include "core/config/values.h"

namespace tb::config {

int readInteger(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

int songsPerPage(const QString& text) {
    // Text that is not a number reads as 0, which falls to 30 like any unlisted count.
    switch (readInteger(text, 0)) {
    case 50: return 50;
    case 100: return 100;
    case 150: return 150;
    case 200: return 200;
    default: return 30;
    }
}

int proxyMode(const QString& text) {
    const int mode = readInteger(text, 0);
    return mode == 1 || mode == 2 ? mode : 0;
}

int proxyPort(const QString& text) {
    return readInteger(text, 80);
}

int loopValue(const QString& text) {
    return readInteger(text, 8);
}

}  // namespace tb::config
