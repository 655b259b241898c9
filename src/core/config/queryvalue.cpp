#include "core/config/queryvalue.h"

#include "base/gbk.h"
#include "base/percentencode.h"

namespace tb::config {

std::string requestSafe(std::string_view bytes) {
    return base::percentEscape(bytes, [](unsigned char b) { return b <= 0x20 || b == 0x7F || b == '#'; });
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
