/*
 * Percent-encodes bytes for media addresses and query values. percentEscape escapes whatever bytes
 * its test picks, percentEncode supplies this file's test, and percentEncodeText first turns UTF-8
 * into GBK.
 */
#include "base/percentencode.h"

#include "base/gbk.h"

namespace tb::base {

namespace {

bool mustEncode(unsigned char b) {
    // Space and control bytes (below 0x21) and bytes above 0x80 are escaped, as are the seven
    // marks below; so '#' (0x23) becomes "%23".
    if (b < 0x21 || b > 0x80)
        return true;
    switch (b) {
    case '#':
    case '%':
    case '*':
    case '<':
    case '>':
    case '[':
    case ']': return true;
    default: return false;
    }
}

}  // namespace

std::string percentEscape(std::string_view bytes, bool (*escape)(unsigned char)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Each escaped byte becomes three characters, so this is the largest possible output.
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (escape(b)) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string percentEncode(std::string_view bytes) {
    return percentEscape(bytes, mustEncode);
}

std::string percentEncodeText(std::string_view utf8) {
    // Escaping the GBK bytes means one Chinese character yields two "%XX" groups.
    return percentEncode(toGbk(utf8));
}

}  // namespace tb::base
