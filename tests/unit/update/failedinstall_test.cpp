// update.failed: what `update` could not do, read back by the client at each login.

#include "core/update/failedinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tb::update {
namespace {

using Record = FailedInstall::Record;

std::string contents(const QTemporaryDir& dir) {
    QFile file(dir.filePath(QString::fromLatin1(FailedInstall::kName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

QString folder(const QTemporaryDir& dir) {
    return dir.path() + u'/';
}

// Whatever order the failures come in, nothing up to the highest failed installer is
// handed over for again, and the record stays a few short lines.
TEST(FailedInstall, KeepsTheHighestFailedInstallerInPlainForm) {
    QTemporaryDir dir;
    const QString path = folder(dir);
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(FailedInstall::installerFailed(path, QStringLiteral("3.0.2")));
        ASSERT_TRUE(FailedInstall::installerFailed(
            path, QStringLiteral("3.0.1") + QStringLiteral(".0").repeated(130)));
        ASSERT_TRUE(FailedInstall::installerFailed(path, QStringLiteral("０３.０.１")));
    }
    EXPECT_EQ(contents(dir), "installer 3.0.2\n");
    const Record record = FailedInstall::read(path);
    for (const char* version : {"3.0.1", "3.0.2", "3.0.2.0", "1"})
        EXPECT_FALSE(record.handsOverFor(QString::fromLatin1(version))) << version;
    EXPECT_TRUE(record.handsOverFor(QStringLiteral("3.0.3")));

    FailedInstall::clear(path);
    EXPECT_TRUE(FailedInstall::read(path).handsOverFor(QStringLiteral("3.0.1")));
}

// A failed download is handed over for once more, then not; a newer version starts afresh.
TEST(FailedInstall, AFailedDownloadIsTriedOnceMore) {
    QTemporaryDir dir;
    const QString path = folder(dir);
    const QString v301 = QStringLiteral("3.0.1");
    ASSERT_TRUE(FailedInstall::downloadFailed(path, v301));
    EXPECT_TRUE(FailedInstall::read(path).handsOverFor(v301));
    ASSERT_TRUE(FailedInstall::downloadFailed(path, QStringLiteral("3.0.1.0")));
    EXPECT_FALSE(FailedInstall::read(path).handsOverFor(v301));
    ASSERT_TRUE(FailedInstall::downloadFailed(path, v301));
    EXPECT_EQ(contents(dir), "download 3.0.1 2\n");
    EXPECT_TRUE(FailedInstall::read(path).handsOverFor(QStringLiteral("3.0.2")));

    // Told once, and then no more.
    EXPECT_FALSE(FailedInstall::read(path).toldOf(v301));
    ASSERT_TRUE(FailedInstall::told(path, v301));
    EXPECT_TRUE(FailedInstall::read(path).toldOf(v301));
    EXPECT_FALSE(FailedInstall::read(path).toldOf(QStringLiteral("3.0.2")));

    ASSERT_TRUE(FailedInstall::downloadFailed(path, QStringLiteral("3.0.2")));
    EXPECT_EQ(contents(dir), "download 3.0.2 1\ntold 3.0.1\n");
    EXPECT_TRUE(FailedInstall::read(path).handsOverFor(QStringLiteral("3.0.2")));
    // A failed installer of that version makes the download moot.
    ASSERT_TRUE(FailedInstall::installerFailed(path, QStringLiteral("3.0.2")));
    EXPECT_EQ(contents(dir), "installer 3.0.2\ntold 3.0.1\n");
}

TEST(FailedInstall, ARecordThatCannotBeReadHandsOverForNothing) {
    const std::string rows[] = {
        "hello\n",
        "3.0.1-beta\n",
        "installer 3.0.1 x\n",
        "installer 03.0.1\n",  // not written by `update`
        "installer 3.0.1\ninstaller 3.0.2\n",
        "download 3.0.1\n",
        "download 3.0.1 0\n",
        "download 3.0.1 3\n",
        "told\n",
        std::string(300 * 1024, '9'),
    };
    for (const std::string& bytes : rows) {
        const Record record = Record::parse(bytes);
        EXPECT_FALSE(record.readable) << bytes.substr(0, 40);
        EXPECT_FALSE(record.handsOverFor(QStringLiteral("9.9.9"))) << bytes.substr(0, 40);
        EXPECT_FALSE(record.toldOf(QStringLiteral("3.0.1"))) << bytes.substr(0, 40);
    }
    EXPECT_TRUE(Record::parse("").readable);
    EXPECT_TRUE(Record::parse("\n").readable);

    // Nor does a folder or a link under its name; writing replaces what cannot be read,
    // except for the client's note that it told the user.
    QTemporaryDir dir;
    const QString path = folder(dir);
    const QString name = dir.filePath(QString::fromLatin1(FailedInstall::kName));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), name));
    EXPECT_FALSE(FailedInstall::read(path).readable);
    EXPECT_FALSE(FailedInstall::told(path, QStringLiteral("3.0.1")));
    ASSERT_TRUE(FailedInstall::installerFailed(path, QStringLiteral("3.0.1")));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
    EXPECT_EQ(contents(dir), "installer 3.0.1\n");
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QDir().mkdir(name));
    EXPECT_FALSE(FailedInstall::read(path).readable);
}

}  // namespace
}  // namespace tb::update
