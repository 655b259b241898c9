// The version answer, the installer address rule, when the client hands over, and the
// signature check the updater relies on.

#include "core/update/updateanswer.h"
#include "base/base64.h"
#include "base/signature.h"
#include "core/update/updatecheck.h"
#include "core/update/updater.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace tb::update {
namespace {

// One expected parse: hasBar records whether the body held a '|', version is the text before the
// first bar, and url is everything after it, later bars included.
struct AnswerCase {
    std::string body;
    bool hasBar;
    QString version;
    QString url;
};

TEST(UpdateAnswer, Parses) {
    // The body is trimmed of outer blanks and line breaks before splitting. Without a bar, the
    // whole body is the address; an empty or all-blank body yields no bar and empty fields.
    const AnswerCase cases[] = {
        {"3.1|http://h/setup", true, "3.1", "http://h/setup"},
        {"\r\n  3.1|http://h/setup \r\n\r\n", true, "3.1", "http://h/setup"},
        {"3.1|http://h/a|b", true, "3.1", "http://h/a|b"},
        {"http://h/setup", false, "", "http://h/setup"},
        {"|http://h/setup", true, "", "http://h/setup"},
        {"3.1|", true, "3.1", ""},
        {"3.1 \t|http://h/setup", true, "3.1", "http://h/setup"},  // blanks around the version
        {"", false, "", ""},
        {" \t\r\n ", false, "", ""},
        // GBK text in the version part comes out as the same characters.
        {"\xb2\xe2\xca\xd4|http://h/s", true, QStringLiteral("测试"), "http://h/s"},
    };
    for (const AnswerCase& c : cases) {
        const UpdateAnswer answer = UpdateAnswer::parse(c.body);
        EXPECT_EQ(answer.hasBar, c.hasBar) << c.body;
        EXPECT_EQ(answer.version, c.version) << c.body;
        EXPECT_EQ(answer.installerUrl, c.url) << c.body;
    }
}

TEST(UpdateAnswer, InstallerAddresses) {
    // Accepted here: http or https in any case, with a host and no blank or line break. Refused:
    // other schemes, bare or relative paths, an empty host and an empty string.
    const std::pair<QString, bool> cases[] = {
        {"http://127.0.0.1:8390/files/update/setup", true},
        {"https://example.org/setup", true},
        {"HTTP://example.org/setup", true},
        {"file:///tmp/setup", false},
        {"file://host/tmp/setup", false},
        {"ftp://example.org/setup", false},
        {"/tmp/setup", false},
        {"setup", false},
        {"", false},
        {"http://", false},
        {"http:///setup", false},
        {"http://example.org/set up", false},
        {"http://example.org/setup\n", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(isInstallerAddress(url), ok) << url.toStdString();
}

TEST(UpdateCheck, WhenTheClientHandsOver) {
    const std::pair<std::string, bool> cases[] = {
        {"3.0.1|http://h/setup", true},
        {"\r\n3.0.1|http://h/setup\r\n", true},
        {"3.0.10|http://h/setup", true},
        {"2.9|http://h/setup", false},  // older: never installed, so never handed over for
        {"3.0.0|http://h/setup", false},
        // Other forms of the local version are the local version.
        {"3.0.0 |http://h/setup", false},
        {"3.0|http://h/setup", false},
        {"3.0.0.0|http://h/setup", false},
        {"03.0.0|http://h/setup", false},
        {"\xa3\xb3.\xa3\xb0.\xa3\xb0|http://h/setup", false},  // full-width digits in GBK
        {"3.0.1-beta|http://h/setup", false},                  // not a version
        {"3.0.1", false},
        {"|http://h/setup", false},
        {"", false},
        {"   ", false},
        {"3.0.1|file:///tmp/setup", false},
        {"3.0.1|", false},
    };
    for (const auto& [body, due] : cases)
        EXPECT_EQ(UpdateCheck::isDue(body, QStringLiteral("3.0.0")), due) << body;
}

TEST(Updater, ProgressText) {
    EXPECT_EQ(Updater::progressText(0, 0), QStringLiteral("0KB/0KB"));
    // Bytes are divided by 1024 and rounded down: 1023 gives 0KB, and 5000 gives 4KB rather than
    // 4.88.
    EXPECT_EQ(Updater::progressText(1023, 4096), QStringLiteral("0KB/4KB"));
    EXPECT_EQ(Updater::progressText(2048, 5000), QStringLiteral("2KB/4KB"));
    // 3 << 30 bytes is 3 GiB, past a 32-bit int, and gives 3 × 1024 × 1024 = 3145728KB, so sizes
    // are taken as 64-bit.
    EXPECT_EQ(Updater::progressText(int64_t(3) << 30, int64_t(3) << 30),
              QStringLiteral("3145728KB/3145728KB"));
}

TEST(Signature, VerifiesOnlyThePublishersExactBytes) {
    ASSERT_GE(sodium_init(), 0);
    std::string pk(crypto_sign_PUBLICKEYBYTES, '\0'), sk(crypto_sign_SECRETKEYBYTES, '\0');
    std::string otherPk(pk), otherSk(sk);
    // Two Ed25519 key pairs from libsodium; otherPk and otherSk are copied from pk and sk only for
    // their sizes, before the second pair fills them.
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                        reinterpret_cast<unsigned char*>(sk.data()));
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(otherPk.data()),
                        reinterpret_cast<unsigned char*>(otherSk.data()));
    const std::string message = "#!/bin/sh\necho installed\n";
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(sk.data()));

    // The detached signature covers the exact message bytes. Below, any of these fail: another
    // key, a byte added to or removed from the message, a shortened or lengthened signature, or an
    // empty signature or key.
    EXPECT_TRUE(base::verifySignature(message, sig, pk));
    EXPECT_FALSE(base::verifySignature(message, sig, otherPk));
    EXPECT_FALSE(base::verifySignature(message + "x", sig, pk));
    EXPECT_FALSE(base::verifySignature(message.substr(1), sig, pk));
    // One byte short of crypto_sign_BYTES, which is 64.
    EXPECT_FALSE(base::verifySignature(message, sig.substr(0, 63), pk));
    EXPECT_FALSE(base::verifySignature(message, sig + "\n", pk));
    EXPECT_FALSE(base::verifySignature(message, "", pk));
    EXPECT_FALSE(base::verifySignature(message, sig, ""));

    // A key round-trips through base64. Empty input, an encoding of 31 bytes instead of the 32 a
    // public key takes, and text that is not base64 all give no key.
    EXPECT_EQ(base::publicKeyFromBase64(base::base64Encode(pk)), pk);
    EXPECT_FALSE(base::publicKeyFromBase64(""));
    EXPECT_FALSE(base::publicKeyFromBase64(base::base64Encode(pk.substr(1))));
    EXPECT_FALSE(base::publicKeyFromBase64("not base64 at all!"));
}

}  // namespace
}  // namespace tb::update
