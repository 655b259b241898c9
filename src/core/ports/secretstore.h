#pragma once
// Per-user protection of a remembered secret: what protect() returns can be read back
// only by the same user on the same machine.

#include <optional>
#include <string>
#include <string_view>

namespace tb::ports {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The protected text form of `secret` (printable, no "," or quotes); empty on failure.
    virtual std::string protect(std::string_view secret) = 0;
    // The secret back, or nullopt when `text` is damaged or was protected elsewhere.
    virtual std::optional<std::string> unprotect(std::string_view text) = 0;
    // True when `text` has the protected form (whether or not it can be read back).
    virtual bool isProtected(std::string_view text) const = 0;
};

}  // namespace tb::ports
