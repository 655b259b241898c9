// Bytes from outside decoded as GBK (read as GB18030): the result is well-formed UTF-8,
// and encoding it again and decoding gives the same text.

#include "base/gbk.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = base::fromGbk(fuzz::bytesOf(data, size));
    fuzz::check(fuzz::isUtf8(text), "decoded text is well-formed UTF-8");
    // At most one character per byte; U+FFFD (three bytes) is the widest a byte becomes.
    fuzz::check(text.size() <= 3 * size, "decoding grows at most threefold");
    fuzz::check(base::fromGbk(base::toGbk(text)) == text, "decoded text survives a round trip");
    return 0;
}
