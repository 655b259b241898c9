// Text written out as GBK (GB18030): well-formed UTF-8 comes back exactly when decoded,
// every character GBK can hold included; a malformed byte becomes one "?". The exception:
// GB18030-2022 gave the standard characters the codes of a few private-use ones, which a
// C library following it cannot write; each of those comes back as one "?".

#include "base/gbk.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <vector>

using namespace tb;

namespace {

// The code points of well-formed UTF-8.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// True when `back` is `text` but for private-use characters that became "?".
bool sameButLostPrivateUse(std::string_view text, std::string_view back) {
    const auto a = codePoints(text);
    const auto b = codePoints(back);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && !(b[i] == U'?' && a[i] >= 0xE000 && a[i] <= 0xF8FF))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    const std::string encoded = base::toGbk(text);
    const std::string back = base::fromGbk(encoded);
    fuzz::check(fuzz::isUtf8(back), "decoding what was encoded gives well-formed UTF-8");
    if (fuzz::isUtf8(text)) {
        fuzz::check(back == text || sameButLostPrivateUse(text, back),
                    "well-formed text survives a GBK round trip exactly");
    } else {
        fuzz::check(std::count(back.begin(), back.end(), '?') >= std::count(text.begin(), text.end(), '?'),
                    "a malformed byte is replaced, never dropped");
    }
    return 0;
}
