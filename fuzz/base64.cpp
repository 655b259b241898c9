// Base64 both ways: any bytes encode and decode back exactly; text that decodes
// encodes to something that decodes to the same bytes.

#include "base/base64.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const std::string encoded = base::base64Encode(bytes);
    fuzz::check(encoded.size() == (size + 2) / 3 * 4, "the encoding has its padded length");
    const auto back = base::base64Decode(encoded);
    fuzz::check(back && *back == bytes, "encoded bytes decode back exactly");

    const auto decoded = base::base64Decode(bytes);
    if (decoded) {
        fuzz::check(decoded->size() <= size, "decoding never grows");
        const auto again = base::base64Decode(base::base64Encode(*decoded));
        fuzz::check(again && *again == *decoded, "decoded bytes survive another round");
    }
    return 0;
}
