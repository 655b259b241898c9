/*
 * Checks Ed25519 detached signatures with libsodium. publicKeyFromBase64 turns the stored key into
 * raw bytes, installerMessage builds the exact bytes the publisher signed, and verifySignature
 * tests a signature over those bytes against the key.
 */
#include "base/signature.h"

#include "base/base64.h"

#include <sodium.h>

namespace tb::base {

std::optional<std::string> publicKeyFromBase64(std::string_view text) {
    auto key = base64Decode(text);
    if (!key || key->size() != kPublicKeyBytes)
        return std::nullopt;
    return key;
}

bool verifySignature(std::string_view message, std::string_view signature, std::string_view publicKey) {
    static_assert(kSignatureBytes == crypto_sign_BYTES && kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
    // Lengths are checked first because libsodium reads a fixed 64 and 32 bytes through these
    // pointers.
    if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return false;
    // sodium_init may run on every call; a negative result means libsodium could not start, which
    // counts as no valid signature.
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

std::string installerMessage(std::string_view version, std::string_view installer) {
    std::string message;
    // Exact size: version, one NUL byte, installer.
    message.reserve(version.size() + 1 + installer.size());
    message.append(version);
    message.push_back('\0');
    message.append(installer);
    return message;
}

}  // namespace tb::base
