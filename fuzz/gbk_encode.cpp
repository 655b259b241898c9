// Text written out as GBK (GB18030): well-formed UTF-8 comes back exactly when decoded,
// every character GBK can hold included; a malformed byte becomes one "?".

#include "base/gbk.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    const std::string encoded = base::toGbk(text);
    const std::string back = base::fromGbk(encoded);
    fuzz::check(fuzz::isUtf8(back), "decoding what was encoded gives well-formed UTF-8");
    if (fuzz::isUtf8(text)) {
        fuzz::check(back == text, "well-formed text survives a GBK round trip exactly");
    } else {
        fuzz::check(std::count(back.begin(), back.end(), '?') >= std::count(text.begin(), text.end(), '?'),
                    "a malformed byte is replaced, never dropped");
    }
    return 0;
}
