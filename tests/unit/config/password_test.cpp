/*
 * Checks how Password turns a password into the text stored in the config and back. It uses a
 * SodiumSecretStore whose key file and machine-id file sit in a temporary directory. write gives a
 * protected value only when asked to remember, and read accepts that value as well as plain
 * base64. Damaged values, values from another machine id and values that cannot be protected all
 * come out empty. The key file is created with owner-only permissions, and a damaged one is
 * replaced with a new 32-byte key.
 */
#include "core/config/password.h"
#include "base/files.h"
#include "platform/sodiumsecretstore.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace tb::config {
namespace {

class PasswordTest : public ::testing::Test {
protected:
    // Each test starts with a machine-id file. store() can point at a different file to act as
    // another machine.
    void SetUp() override { ASSERT_TRUE(base::replaceFile(root() / "machine-id", "0123456789abcdef\n")); }
    std::filesystem::path root() const { return dir.path().toStdString(); }
    platform::SodiumSecretStore store(const std::string& machine = "machine-id") {
        return platform::SodiumSecretStore(root() / "cfg" / "secret.key", root() / machine);
    }
    QTemporaryDir dir;
};

TEST_F(PasswordTest, ProtectedFormRoundTripsAndIsNotPlain) {
    auto secrets = store();
    Password pwd(secrets);
    const QString stored = pwd.write("密码pass1", true);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("pass1"));
    EXPECT_NE(stored, pwd.write("密码pass1", true)) << "a fresh nonce each time";
    EXPECT_EQ(pwd.read(stored), QString("密码pass1"));

    // The key file created by the first write must allow reading and writing by its owner only,
    // mode 0600.
    struct stat st {};
    ASSERT_EQ(::stat((root() / "cfg" / "secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PasswordTest, PlainBase64OfEarlierVersionsIsRead) {
    auto secrets = store();
    Password pwd(secrets);
    EXPECT_EQ(pwd.read("MTIzNDU2"), QString("123456"));
    EXPECT_EQ(pwd.read("1tDOxA=="), QString("中文")) << "GBK bytes D6 D0 CE C4";
}

TEST_F(PasswordTest, DamagedOrForeignValuesGiveNothing) {
    auto secrets = store();
    Password pwd(secrets);
    QString stored = pwd.write("secret", true);
    QString flipped = stored;
    // Changes one character near the end of the stored value, so the value still looks well formed
    // but no longer matches its key.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == u'A' ? u'B' : u'A';
    ASSERT_TRUE(base::replaceFile(root() / "other-id", "fedcba9876543210\n"));
    auto elsewhere = store("other-id");
    // Each of these reads as empty rather than as garbage. A store built on another machine id
    // cannot read the value written here either.
    for (const QString& value : {QString("!!not base64!!"), QString("/w=="), QString("!TB1!AAAA"), flipped})
        EXPECT_TRUE(pwd.read(value).isEmpty()) << value.toStdString();
    EXPECT_TRUE(Password(elsewhere).read(stored).isEmpty());
}

TEST_F(PasswordTest, DamagedKeyFileIsReplacedByANewKey) {
    const std::filesystem::path keyFile = root() / "cfg" / "secret.key";
    // A key file that is too short, 33 bytes long or empty is rejected. The next write makes a new
    // 32-byte key, and the new key loses what the old one protected. The chmod to 0644 checks that
    // the new key file gets mode 0600 again.
    for (const std::string& damage : {std::string("short"), std::string(33, 'k'), std::string()}) {
        SCOPED_TRACE(damage.size());
        auto secrets = store();
        Password pwd(secrets);
        const QString before = pwd.write("old", true);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(base::replaceFile(keyFile, damage));
        ::chmod(keyFile.c_str(), 0644);

        EXPECT_TRUE(pwd.read(before).isEmpty()) << "what the old key protected is gone";
        const QString after = pwd.write("新的", true);
        ASSERT_FALSE(after.isEmpty()) << "the password can be remembered again";
        EXPECT_EQ(pwd.read(after), QStringLiteral("新的"));
        EXPECT_EQ(base::readFile(keyFile).value().size(), 32u);
        struct stat st {};
        ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(PasswordTest, NothingIsProtectedWhereNoKeyCanBeKept) {
    // A file where the key folder would go; and a folder where the key file would be.
    ASSERT_TRUE(base::replaceFile(root() / "file", "x"));
    std::filesystem::create_directories(root() / "dir" / "secret.key" / "inside");
    // When no key can be kept, write gives an empty value rather than falling back to storing the
    // password in plain form.
    for (const auto& keyFile : {root() / "file" / "secret.key", root() / "dir" / "secret.key"}) {
        SCOPED_TRACE(keyFile.string());
        platform::SodiumSecretStore secrets(keyFile, root() / "machine-id");
        EXPECT_TRUE(Password(secrets).write("secret", true).isEmpty());
    }
}

// Not remembering, or an empty password, stores an empty string, and an empty stored value reads
// back as empty.
TEST_F(PasswordTest, NotRememberedIsWrittenEmpty) {
    auto secrets = store();
    Password pwd(secrets);
    EXPECT_TRUE(pwd.write("secret", false).isEmpty());
    EXPECT_TRUE(pwd.write("", true).isEmpty());
    EXPECT_TRUE(pwd.read("").isEmpty());
}

}  // namespace
}  // namespace tb::config
