#include "base/base64.h"

#include <sodium.h>
#include <mutex>

namespace tb::base {

namespace {

void ensureSodium() {
    static std::once_flag once;
    // The coders need no randomness, so a failed init (-1) does not stop them.
    std::call_once(once, [] { [[maybe_unused]] const int rc = sodium_init(); });
}

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

}  // namespace

std::string base64Encode(std::string_view bytes) {
    ensureSodium();
    std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), kVariant);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    ensureSodium();
    // libsodium finds ignored bytes with strchr, which also matches NUL.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          " \r\n\t", &length, &end, kVariant) != 0)
        return std::nullopt;
    // libsodium stops quietly at the first byte it does not know; that is garbage here.
    if (end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace tb::base
