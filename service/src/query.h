#pragma once
// The query of a script request, as bytes: values arrive percent-encoded GBK, or as raw GBK
// bytes, and come out decoded to bytes without any character conversion. "+" stays "+".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::service {

class Query {
public:
    Query() = default;

    // Parses the part of a request target after "?" ("a=1&b=%C4%E3"); the target itself
    // is accepted too, everything up to its first "?" is skipped.
    static Query parse(std::string_view target);

    // The first value of `name` (names compare exactly), nullopt when absent.
    std::optional<std::string> value(std::string_view name) const;

    // value(name), or `fallback` when absent.
    std::string valueOr(std::string_view name, std::string_view fallback) const;

    // Every name and value, in request order.
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

    // %XX sequences to bytes (either case of hex digits); a broken sequence stays as it is.
    static std::string percentDecode(std::string_view text);

    // `target` for the request log: the values of the password and the session key
    // ("net_password", "hash") become "***", whatever their encoding.
    static std::string logged(std::string_view target);

private:
    std::vector<std::pair<std::string, std::string>> items_;  // decoded names and values
};

}  // namespace tb::service
