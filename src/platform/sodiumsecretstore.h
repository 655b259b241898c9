#pragma once
// Protects a remembered password with libsodium's secretbox under a key derived from
// a per-user key file (mode 0600, made on first use) and the machine's id, so a copied
// Config.xml cannot be read on another machine or by another user. A damaged key file
// (wrong size, unreadable) is replaced by a new key at the next protect(); what the old
// one protected then reads as nothing.

#include "core/ports/secretstore.h"

#include <filesystem>

namespace tb::platform {

class SodiumSecretStore : public ports::SecretStore {
public:
    // `keyFile` holds the user's random key; `machineIdFile` is normally /etc/machine-id.
    SodiumSecretStore(std::filesystem::path keyFile, std::filesystem::path machineIdFile);

    // The default key file under the user's configuration folder.
    static std::filesystem::path defaultKeyFile();

    std::string protect(std::string_view secret) override;
    std::optional<std::string> unprotect(std::string_view text) override;
    bool isProtected(std::string_view text) const override;

private:
    // The derived key; empty when the key file cannot be read or, with `create`, made.
    std::string key(bool create);

    std::filesystem::path keyFile_;
    std::filesystem::path machineIdFile_;
};

}  // namespace tb::platform
