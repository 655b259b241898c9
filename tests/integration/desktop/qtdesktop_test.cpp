// Showing a song's file: through a file manager on the session bus, else by opening its
// folder. The file manager and xdg-open are stand-ins; the bus and the call are real.

#include "platform/qtdesktop.h"

#include "base/files.h"
#include "fixtures/waitfor.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace tb::platform {
namespace {

class QtDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        song = temp.path() + "/我的 歌/晴天 #1.mp3";
        ASSERT_TRUE(QDir().mkpath(temp.path() + "/我的 歌"));
        ASSERT_TRUE(base::replaceFile(song.toStdString(), "x"));
        // xdg-open stand-in: writes its arguments where the test can read them.
        const QString bin = temp.path() + "/bin";
        ASSERT_TRUE(QDir().mkpath(bin));
        log = temp.path() + "/xdg-open.log";
        ASSERT_TRUE(base::replaceFile((bin + "/xdg-open").toStdString(),
                                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                          (log + ".part").toStdString() + "\"\nmv \"" +
                                          (log + ".part").toStdString() + "\" \"" + log.toStdString() +
                                          "\"\n"));
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        qputenv("PATH", (bin + ":").toUtf8() + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    QTemporaryDir temp;
    QString song;
    QString log;
    QByteArray oldPath;
    QtDesktop desktop;
};

TEST_F(QtDesktopTest, AFileManagerOnTheBusShowsTheFile) {
    QProcess manager;
    manager.start(QStringLiteral(TONEBROOK_BINARY_DIR) + "/tests/integration/desktop/fake_filemanager", {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    ASSERT_TRUE(fixtures::waitFor([&] { return manager.canReadLine(); }));
    ASSERT_EQ(manager.readLine().trimmed(), "ready");

    EXPECT_TRUE(desktop.revealFile(song));
    ASSERT_TRUE(fixtures::waitFor([&] { return manager.canReadLine(); }));
    const QUrl shown(QString::fromUtf8(manager.readLine().trimmed()));
    EXPECT_EQ(shown.scheme(), "file");
    EXPECT_EQ(shown.toLocalFile(), song);
    EXPECT_FALSE(QFile::exists(log)) << "the folder is not opened as well";

    manager.kill();
    manager.waitForFinished(10000);
}

TEST_F(QtDesktopTest, WithoutAFileManagerTheFolderIsOpened) {
    EXPECT_TRUE(desktop.revealFile(song));
    ASSERT_TRUE(fixtures::waitFor([&] { return QFile::exists(log); }));
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), temp.path() + "/我的 歌\n") << "one argument, no shell";
}

// The browser is the xdg-open stand-in: the address it would be handed.
TEST_F(QtDesktopTest, AWebAddressGoesToTheBrowserAsOneArgument) {
    const QString address =
        QStringLiteral("http://127.0.0.1:8390/free_download.php?net_name=张三&key=晴天 周杰伦");
    EXPECT_TRUE(desktop.openAddress(address));
    ASSERT_TRUE(fixtures::waitFor([&] { return QFile::exists(log); }));
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QString argument = QString::fromUtf8(opened.readAll()).chopped(1);
    EXPECT_FALSE(argument.contains(u'\n')) << "one argument";
    EXPECT_EQ(QUrl(argument, QUrl::StrictMode).toString(), QUrl(address).toString())
        << argument.toStdString();

    // Nothing but web pages and local folders.
    for (const char* other : {"javascript:alert(1)", "", "ftp://127.0.0.1/x", "mailto:a@b.c"})
        EXPECT_FALSE(desktop.openAddress(QString::fromLatin1(other))) << other;
}

}  // namespace
}  // namespace tb::platform
