#include "config/queryvalue.h"

#include "base/gbk.h"

namespace tb::config {

std::string requestSafe(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || b == '#') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string queryValue(const QString& text) {
    return requestSafe(base::toGbk(text.toStdString()));
}

void wipe(std::string& bytes) {
    // Through a volatile pointer, so the stores are not dropped as dead.
    volatile char* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
    bytes.shrink_to_fit();
}

}  // namespace tb::config
