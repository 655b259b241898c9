// The address check of the network settings and the reading of the desktop's proxy.

#include "core/config/proxy.h"

#include <gtest/gtest.h>

namespace tb::config {
namespace {

// Four dot-separated decimal fields, each from 0 to 255. Leading zeros, even past three digits,
// are accepted as long as the value fits, while blanks, signs, empty fields, letters, oversized
// values and non-ASCII digits are refused.
TEST(IsValidIp, Table) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.0.1", true}, {"000.010.1.1", true},
        {"0.0.0.0", true},     {"255.255.255.255", true},
        {"0001.2.3.4", true},  {"192.168.0.256", false},
        {"192.168.0", false},  {"192.168.0.1.5", false},
        {"192..0.1", false},   {"a.b.c.d", false},
        {"1.2.3.4 ", false},   {" 1.2.3.4", false},
        {"", false},           {"1.2.3.", false},
        {".1.2.3", false},     {"1.2.3.-4", false},
        {"1.2.3.+4", false},   {"1.2.3.99999999999", false},
        {"１.2.3.4", false},  // full-width digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidIp(QString::fromUtf8(c.text)), c.valid) << '"' << c.text << '"';
}

// `lower` and `upper` are the two spellings of the proxy variable. The lower one wins whenever it
// is set, even when it is invalid, and the upper one is read only when the lower one is empty. The
// scheme and trailing slashes are dropped, surrounding blanks are trimmed and leading zeros of the
// port go away, while a path, user info, a missing host or an out-of-range port refuses the whole
// setting.
TEST(DesktopProxy, Table) {
    const struct {
        const char* lower;
        const char* upper;
        std::optional<ports::HttpProxy> expected;
    } cases[] = {
        {"", "", std::nullopt},
        {"http://10.0.0.1:3128/", "", ports::HttpProxy{true, "10.0.0.1", 3128}},
        {"http://proxy.example:8080", "", ports::HttpProxy{true, "proxy.example", 8080}},
        {"proxy.example:00080", "", ports::HttpProxy{true, "proxy.example", 80}},
        {"https://10.0.0.1:443//", "", ports::HttpProxy{true, "10.0.0.1", 443}},
        {"", "http://10.0.0.2:3129/", ports::HttpProxy{true, "10.0.0.2", 3129}},
        {"http://10.0.0.1:3128", "http://10.0.0.2:3129", ports::HttpProxy{true, "10.0.0.1", 3128}},
        {"  http://10.0.0.1:3128/\n", "", ports::HttpProxy{true, "10.0.0.1", 3128}},
        {"http://10.0.0.1", "", std::nullopt},            // no port
        {"http://10.0.0.1:", "", std::nullopt},           // empty port
        {"http://10.0.0.1:abc", "", std::nullopt},        // port not a number
        {"http://10.0.0.1:3128/path", "", std::nullopt},  // a path is no port
        {"http://10.0.0.1:99999", "", std::nullopt},      // beyond the port range
        {"http://:3128", "", std::nullopt},               // no host
        {"http://user:pw@10.0.0.1:3128", "", std::nullopt},
        {"http://10.0.0.1", "http://10.0.0.2:3129", std::nullopt},  // the first one set counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopProxy(QString::fromUtf8(c.lower), QString::fromUtf8(c.upper)), c.expected)
            << '"' << c.lower << "\" / \"" << c.upper << '"';
}

// Reads the real environment: an empty lowercase variable counts as unset, so the uppercase one
// answers.
TEST(DesktopProxy, ReadsTheEnvironment) {
    qputenv("http_proxy", "");
    qputenv("HTTP_PROXY", "http://10.9.8.7:8118/");
    EXPECT_EQ(desktopProxy(), (ports::HttpProxy{true, "10.9.8.7", 8118}));
    // Both variables are removed at the end, so later tests in this process run without them.
    qunsetenv("HTTP_PROXY");
    qunsetenv("http_proxy");
    EXPECT_EQ(desktopProxy(), std::nullopt);
}

}  // namespace
}  // namespace tb::config
