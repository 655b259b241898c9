#pragma once
// Detached Ed25519 signatures: how the updater knows an installer comes from its publisher.

#include <optional>
#include <string>
#include <string_view>

namespace tb::base {

// Bytes of a detached signature and of a public key.
inline constexpr size_t kSignatureBytes = 64;
inline constexpr size_t kPublicKeyBytes = 32;

// The public key from its Base64 form (the form `PublisherKey` holds); nullopt unless it
// decodes to exactly 32 bytes.
[[nodiscard]] std::optional<std::string> publicKeyFromBase64(std::string_view text);

// True only when `signature` (64 bytes) is a valid Ed25519 signature of `message` by
// `publicKey` (32 bytes). Any other length is false.
[[nodiscard]] bool verifySignature(std::string_view message, std::string_view signature,
                                   std::string_view publicKey);

// What the publisher signs for an update: the version it installs, a NUL byte, then the
// installer's bytes. Binding the version keeps an old signed installer from passing for a
// newer version.
std::string installerMessage(std::string_view version, std::string_view installer);

}  // namespace tb::base
