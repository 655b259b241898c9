/*
 * Splits a request query into decoded name and value pairs, and rewrites a target for logging.
 * parse cuts the text at each '&' and at an item's first '=', percent-decodes both sides, and
 * keeps the pairs in request order. value and valueOr then scan that list for the first exact
 * name. logged works on the raw target and decodes names only, so it finds the secret fields
 * whatever their encoding and copies everything else byte for byte.
 */
#include "query.h"

namespace tb::service {

namespace {

// Value 0 to 15 of a hex digit, or -1 for any other character, which percentDecode treats as a
// broken sequence.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Query::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the '%'; a trailing "%4" or a "%zz" falls through and is
        // copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Skips the two digits, and the loop's ++i skips the '%', so "%C4" yields the
                // single byte 0xC4.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

Query Query::parse(std::string_view target) {
    Query q;
    if (auto mark = target.find('?'); mark != std::string_view::npos)
        target.remove_prefix(mark + 1);
    while (!target.empty()) {
        auto amp = target.find('&');
        std::string_view item = target.substr(0, amp);
        target = amp == std::string_view::npos ? std::string_view{} : target.substr(amp + 1);
        // Empty items, as in "a=1&&b=2" or after a trailing "&", are skipped.
        if (item.empty())
            continue;
        auto eq = item.find('=');
        std::string_view name = item.substr(0, eq);
        // An item without '=' is a name with an empty value; only the first '=' splits, so "a=b=c"
        // gives the value "b=c".
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        q.items_.emplace_back(percentDecode(name), percentDecode(value));
    }
    return q;
}

std::optional<std::string> Query::value(std::string_view name) const {
    for (const auto& [n, v] : items_) {
        if (n == name)
            return v;
    }
    return std::nullopt;
}

std::string Query::valueOr(std::string_view name, std::string_view fallback) const {
    auto v = value(name);
    return v ? *v : std::string(fallback);
}

std::string Query::logged(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return std::string(target);
    std::string out(target.substr(0, question + 1));
    std::string_view rest = target.substr(question + 1);
    bool first = true;
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        const std::string name = percentDecode(pair.substr(0, eq));
        if (!first)
            out += '&';
        first = false;
        // The check uses the decoded name, so "%68ash=x" is masked as well; a pair without '=' is
        // copied as it is.
        if (eq != std::string_view::npos && (name == "net_password" || name == "hash"))
            out += std::string(pair.substr(0, eq)) + "=***";
        else
            out += pair;
        if (amp == std::string_view::npos)
            break;
        rest = rest.substr(amp + 1);
    }
    return out;
}

}  // namespace tb::service
