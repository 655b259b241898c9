/*
 * Byte-wise trimming and ASCII case folding; bytes at or above 0x80 are never trimmed or altered,
 * so UTF-8 and GBK text passes through intact.
 */
#include "base/text.h"

namespace tb::base {

namespace {

bool isTrimmed(char c) {
    // The unsigned cast keeps high bytes, which are negative as char, from counting as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding changes no byte count, so texts of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

}  // namespace tb::base
