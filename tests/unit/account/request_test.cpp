// The login request: the encoded password and the bytes that go out raw.

#include "core/config/login.h"
#include "core/config/queryvalue.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace tb::config {
namespace {

// The password becomes GBK bytes and then padded Base64; an empty password gives an empty string.
TEST(EncodePassword, Base64OfTheGbkBytes) {
    EXPECT_EQ(encodePassword(QStringLiteral("123456")), "MTIzNDU2");
    EXPECT_EQ(encodePassword(QStringLiteral("中文")), "1tDOxA==");
    EXPECT_EQ(encodePassword(QStringLiteral("a")), "YQ==");
    EXPECT_EQ(encodePassword(QString()), "");
}

// Control bytes, DEL, space and '#' become percent escapes in uppercase hex, while URL
// punctuation, '%' itself and the tested high GBK bytes pass unchanged.
TEST(RequestSafe, OnlyBytesThatCannotGoRawAreEscaped) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc", "abc"},
        {"a b", "a%20b"},
        {"a\tb\r\n", "a%09b%0D%0A"},
        {std::string("a\0b", 3), "a%00b"},
        {"a\x7f", "a%7F"},
        {"a#b", "a%23b"},
        {"+/=&?:%*<>[]", "+/=&?:%*<>[]"},
        {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requestSafe(c.in), c.out) << c.in;
}

// The name goes out as raw GBK bytes with only its space escaped, and the encoded password and
// client name are inserted as given.
TEST(LoginUrl, ValuesGoOutAsGbkBytes) {
    EXPECT_EQ(loginUrl(QStringLiteral("http://h/tonebrook3.0/"), QStringLiteral("中文 x"),
                       "1tDOxA==", QStringLiteral("box-1")),
              "http://h/tonebrook3.0/"
              "login.php?net_name=\xD6\xD0\xCE\xC4%20x&net_password=1tDOxA==&net_client=box-1");
}

TEST(ComputerName, IsTheHostName) {
    EXPECT_FALSE(computerName().isEmpty());
    EXPECT_EQ(computerName(), QSysInfo::machineHostName());
}

// The secret is emptied, not merely overwritten.
TEST(Wipe, LeavesAnEmptyString) {
    std::string secret(100, 'x');
    wipe(secret);
    EXPECT_TRUE(secret.empty());
}

}  // namespace
}  // namespace tb::config
