// The client's update check against a real loopback site: which answers raise
// UpdateAvailable, and the whole program handing over to `update` after a login.

#include "core/update/updatecheck.h"
#include "app/shell/program.h"
#include "app/widgets/toastpopup.h"
#include "base/xmldocument.h"
#include "core/config/proxy.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/appdir.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace tb::update {
namespace {

using fixtures::waitFor;

// A site whose update.htm answers `answer`; counts the requests and keeps the last headers.
struct Site {
    Site() {
        server.server().Get("/update.htm", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            userAgent = req.get_header_value("User-Agent");
            res.set_content(answer, "text/html");
        });
        server.start();
    }
    QString base() const { return QString::fromStdString(server.base()); }

    fixtures::LoopbackServer server;
    std::string answer;
    std::atomic<int> requests{0};
    std::string userAgent;  // written by the server thread before the answer goes out
};

struct CheckRun {
    explicit CheckRun(const QString& siteBase) {
        check.setSiteBase(siteBase);
        check.setLocalVersion(QStringLiteral("3.0.0"));
    }
    // Runs one check to its end; true when UpdateAvailable was raised.
    bool run() {
        QSignalSpy finished(&check, &UpdateCheck::finished);
        check.start();
        EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
        const bool due = finished.value(0).value(0).toBool();
        EXPECT_EQ(due, notices.code() == shell::Notice::UpdateAvailable);
        return due;
    }

    platform::CurlHttpClient http;
    shell::Notices notices;
    shell::Workers workers;
    UpdateCheck check{http, workers, notices};
};

TEST(UpdateCheck, Outcomes) {
    const std::pair<std::string, bool> cases[] = {
        {"3.0.0|http://h/setup", false},               // equal
        {"3.0.1|http://h/setup", true},                // differing
        {"\r\n\r\n 3.0.1|http://h/setup \r\n", true},  // blank lines around
        {"http://h/setup", false},                     // no "|"
        {"|http://h/setup", false},                    // empty version
        {"", false},                                   // empty answer
        {" \r\n\t ", false},                           // blanks only
        {"3.0.1|file:///tmp/setup", false},            // an address the updater refuses
        {"3.0.1|/etc/passwd", false},
        {std::string(10 << 20, 'x') + "|http://h/setup", false},  // far past any version line
    };
    Site site;
    for (const auto& [answer, due] : cases) {
        site.answer = answer;
        CheckRun run(site.base());
        EXPECT_EQ(run.run(), due) << answer.substr(0, 60);
    }
    EXPECT_EQ(site.userAgent, "Tonebrook3.0");
}

TEST(UpdateCheck, UnreachableSiteRaisesNothing) {
    CheckRun run(QStringLiteral("http://127.0.0.1:%1/").arg(fixtures::closedPort()));
    EXPECT_FALSE(run.run());
}

TEST(UpdateCheck, GoesThroughTheProxyOfTheNetworkSettings) {
    // The "proxy" is a loopback server that answers every request itself: reaching it for
    // an address of an unreachable host shows the request took the proxy.
    fixtures::LoopbackServer proxy;
    std::atomic<int> requests{0};
    proxy.server().Get(R"(.*)", [&](const httplib::Request& req, httplib::Response& res) {
        ++requests;
        res.set_content(req.target.find("update.htm") != std::string::npos ? "3.0.1|http://h/setup" : "",
                        "text/html");
    });
    proxy.start();
    CheckRun run(QStringLiteral("http://update.invalid/"));
    config::ProxySettings settings({&run.http}, nullptr);
    settings.apply(QStringLiteral("127.0.0.1"), proxy.port());
    EXPECT_TRUE(run.run());
    EXPECT_EQ(requests.load(), 1);
}

// The whole client: the login's notice starts the check, UpdateAvailable shows its box,
// starts `update` beside the program and ends the program.
TEST(UpdateCheck, ProgramHandsOverToTheUpdater) {
    Site site;
    site.answer = "9.9.9|http://127.0.0.1/setup";
    test::TestProgram t;
    ASSERT_TRUE(t.create());
    t.program->hosts().siteBase = site.base();
    QSignalSpy ended(t.program.get(), &gui::Program::programEnded);
    t.program->notices().raise(shell::Notice::LoggedIn);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(site.requests.load(), 1);
    ASSERT_FALSE(t.prompts->shown.empty());
    EXPECT_EQ(t.prompts->shown.back().text, QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"));
    EXPECT_EQ(t.prompts->shown.back().caption, QStringLiteral("自动检查更新"));
    EXPECT_TRUE(
        t.desktop->requests.contains(QStringLiteral("start ") + t.dir.path() + QStringLiteral("update|")))
        << t.desktop->requests.join(u'\n').toStdString();
}

TEST(UpdateCheck, ProgramStaysWhenTheVersionIsCurrent) {
    Site site;
    test::TestProgram t;
    ASSERT_TRUE(t.create());
    site.answer =
        t.program->config().read(0, QStringLiteral("Version")).toStdString() + "|http://127.0.0.1/setup";
    t.program->hosts().siteBase = site.base();
    QSignalSpy finished(&t.program->updateCheck(), &UpdateCheck::finished);
    t.program->notices().raise(shell::Notice::LoggedIn);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.value(0).value(0).toBool());
    EXPECT_FALSE(t.program->ended());
    for (const QString& request : t.desktop->requests)
        EXPECT_FALSE(request.startsWith(QStringLiteral("start "))) << request.toStdString();
}

// The installed version is the one in the program folder, which the installer replaces,
// not the copy of Config.xml a locked or installed copy keeps in its data folder.
TEST(UpdateCheck, ProgramReadsTheVersionOfItsProgramFolder) {
    Site site;
    site.answer = "3.0.1|http://127.0.0.1/setup";
    test::AppDir programFolder;
    {
        const std::filesystem::path path = programFolder.file(QStringLiteral("Config.xml")).toStdString();
        auto doc = base::XmlDocument::load(path);
        ASSERT_TRUE(doc);
        doc->setAttribute(0, "Version", "3.0.1");
        ASSERT_TRUE(doc->save(path));
    }
    test::TestProgram t;
    t.ports.programDir = programFolder.path();
    ASSERT_TRUE(t.create());
    ASSERT_EQ(t.program->config().read(0, QStringLiteral("Version")), QStringLiteral("3.0.0"));
    t.program->hosts().siteBase = site.base();
    QSignalSpy finished(&t.program->updateCheck(), &UpdateCheck::finished);
    t.program->notices().raise(shell::Notice::LoggedIn);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.value(0).value(0).toBool());
    EXPECT_FALSE(t.program->ended());
}

// A portable copy in a folder it may not write cannot be updated in place: it says a newer
// version is out, in a popup, and runs on.
TEST(UpdateCheck, ALockedCopySaysANewerVersionIsOutAndRunsOn) {
    Site site;
    site.answer = "9.9.9|http://127.0.0.1/setup";
    test::TestProgram t;
    t.ports.selfUpdating = false;
    t.ports.announcesUpdates = true;
    ASSERT_TRUE(t.create());
    t.program->hosts().siteBase = site.base();
    QSignalSpy finished(&t.program->updateCheck(), &UpdateCheck::finished);
    t.program->notices().raise(shell::Notice::LoggedIn);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.value(0).value(0).toBool());
    const auto announced = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* toast = qobject_cast<gui::ToastPopup*>(widget);
            if (toast && toast->isVisible() && toast->text().contains(QStringLiteral("9.9.9")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitFor(announced));
    fixtures::runFor(200);
    EXPECT_FALSE(t.program->ended());
    for (const auto& shown : t.prompts->shown)
        EXPECT_NE(shown.text, QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"));
    EXPECT_TRUE(t.desktop->requests.filter(QStringLiteral("start ")).isEmpty());
}

// An installed copy has no updater beside it: a newer version neither asks nor ends it.
TEST(UpdateCheck, AnInstalledCopyLeavesUpdatesToItsPackage) {
    Site site;
    site.answer = "9.9.9|http://127.0.0.1/setup";
    test::TestProgram t;
    t.ports.selfUpdating = false;
    ASSERT_TRUE(t.create());
    t.program->hosts().siteBase = site.base();
    t.program->notices().raise(shell::Notice::LoggedIn);
    QTest::qWait(300);
    EXPECT_EQ(site.requests.load(), 0);
    EXPECT_FALSE(t.program->ended());
    for (const QString& request : t.desktop->requests)
        EXPECT_FALSE(request.startsWith(QStringLiteral("start "))) << request.toStdString();
}

}  // namespace
}  // namespace tb::update
