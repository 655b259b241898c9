// Showing a song's file: through a file manager on the session bus, else by opening its
// folder. The file manager and xdg-open are stand-ins; the bus and the call are real.

#include "platform/qtdesktop.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/config/hosts.h"
#include "core/config/useraccount.h"
#include "core/ports/httpclient.h"
#include "core/shell/weblinks.h"
#include "fixtures/demoservice.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"

#include <QDir>
#include <QProcess>

#include <QTemporaryDir>
#include <QUrl>
#include <csignal>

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
    // The one argument the xdg-open stand-in was started with, once it has run.
    QByteArray openedArgument() {
        if (!fixtures::waitFor([&] { return QFile::exists(log); }))
            return {};
        QFile opened(log);
        if (!opened.open(QIODevice::ReadOnly))
            return {};
        QByteArray argument = opened.readAll();
        opened.remove();
        argument.chop(1);
        return argument;
    }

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
    // Its answer lands in the event loop: the folder is not opened as well.
    fixtures::runFor(500);
    EXPECT_FALSE(QFile::exists(log)) << "the folder is not opened as well";

    manager.kill();
    manager.waitForFinished(10000);
}

// The file manager's answer is awaited in the event loop, never by the caller: one that is
// slow to answer still shows the file, and the folder does not open as well; one that never
// answers has the folder opened once its time is up.
TEST_F(QtDesktopTest, AFileManagerSlowToAnswerDoesNotHoldTheCaller) {
    QProcess manager;
    manager.start(QStringLiteral(TONEBROOK_BINARY_DIR) + "/tests/integration/desktop/fake_filemanager", {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    ASSERT_TRUE(fixtures::waitFor([&] { return manager.canReadLine(); }));
    ASSERT_EQ(manager.readLine().trimmed(), "ready");

    // Stopped while the call goes out, going on once the caller has its answer.
    ::kill(pid_t(manager.processId()), SIGSTOP);
    EXPECT_TRUE(desktop.revealFile(song));
    ::kill(pid_t(manager.processId()), SIGCONT);
    ASSERT_TRUE(fixtures::waitFor([&] { return manager.canReadLine(); }));
    EXPECT_EQ(QUrl(QString::fromUtf8(manager.readLine().trimmed())).toLocalFile(), song);
    fixtures::runFor(4000);  // past the call's time limit
    EXPECT_FALSE(QFile::exists(log)) << "the folder is not opened as well";

    // Stopped for good: the folder opens instead.
    ::kill(pid_t(manager.processId()), SIGSTOP);
    EXPECT_TRUE(desktop.revealFile(song));
    EXPECT_EQ(openedArgument(), (temp.path() + "/我的 歌").toUtf8());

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

// The site's scripts read GBK: a Chinese name or title reaches them as its GBK bytes, and a
// "&" or "#" in a title stays inside its value. The browser is the xdg-open stand-in; the
// site is the demo service, fetched with the address the browser was handed.
TEST_F(QtDesktopTest, SitePagesReachTheSiteInGbkWithEveryValueWhole) {
    fixtures::DemoService service;
    config::Hosts hosts;
    hosts.siteBase = service.siteBase();
    config::UserAccount account;
    account.userName = QStringLiteral("小明");
    account.sessionKey = QString(40, u'k');
    shell::WebLinks links(&desktop, hosts, account);
    links.selectedSongLabel = QStringLiteral("采一朵戴 & 花#2 林晓月");
    using Values = std::vector<std::pair<std::string, std::string>>;
    const struct {
        shell::LinkCode code;
        QByteArray address;  // after SiteBase, byte for byte
        Values values;       // what the page was asked, as the site decodes it
    } cases[] = {
        {shell::LinkCode::Ringtones, "sms.php?myname=%D0%A1%C3%F7", {{"myname", "小明"}}},
        {shell::LinkCode::PersonalCentre,
         "my.php?myname=%D0%A1%C3%F7&hash=" + QByteArray(40, 'k'),
         {{"myname", "小明"}, {"hash", std::string(40, 'k')}}},
        {shell::LinkCode::FreeDownload,
         "free_download.php?net_name=%D0%A1%C3%F7&key="
         "%B2%C9%D2%BB%B6%E4%B4%F7%20%26%20%BB%A8%232%20%C1%D6%CF%FE%D4%C2",
         {{"net_name", "小明"}, {"key", "采一朵戴 &amp; 花#2 林晓月"}}},
    };
    platform::CurlHttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        links.open(c.code);
        const QByteArray argument = openedArgument();
        EXPECT_EQ(argument, service.siteBase().toUtf8() + c.address);

        ports::HttpRequest request;
        request.url = argument.toStdString();
        const ports::HttpResponse page = http.send(request);
        ASSERT_TRUE(page.ok);
        const std::string text = base::fromGbk(page.body);
        // Every value the page was given, and nothing else.
        std::string rows = "<th>值</th></tr>\r\n";
        for (const auto& [name, value] : c.values)
            rows += "<tr><td>" + name + "</td><td>" + value + "</td></tr>\r\n";
        EXPECT_NE(text.find(rows + "</table>"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tb::platform
