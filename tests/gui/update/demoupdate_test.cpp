// The demo path as a user tries it: the build's publisher signs the demo installer, the
// demo service publishes it, and `update` verifies and runs it, which puts the next version
// into Config.xml.

#include "base/files.h"
#include "base/xmldocument.h"
#include "core/shell/workers.h"
#include "core/update/updatecheck.h"
#include "core/update/updater.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "service/src/catalogue.h"
#include "service/src/scripts.h"
#include "service/src/server.h"
#include "support/appdir.h"
#include "support/quietdesktop.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace tb::update {
namespace {

std::string version(const QString& config) {
    auto doc = base::XmlDocument::load(config.toStdString());
    return doc ? doc->attribute(0, "Version").value_or("") : "";
}

TEST(DemoUpdate, PublishedInstallerIsVerifiedAndInstallsTheNextVersion) {
    test::AppDir dir;
    QTemporaryDir out;
    const QString config = dir.file(QStringLiteral("Config.xml"));
    ASSERT_EQ(QProcess::execute(QStringLiteral(PUBLISHER), {out.path(), config, QStringLiteral("3.0.1")}), 0);
    // The key went into Config.xml; the secret key stays with the publisher, private.
    auto doc = base::XmlDocument::load(config.toStdString());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->attribute(0, "PublisherKey").value_or("").size(), 44u);
    EXPECT_EQ(
        std::filesystem::status(out.filePath(QStringLiteral("publisher.key")).toStdString()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::string error;
    auto catalogue =
        service::Catalogue::load(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "service" / "data", &error);
    ASSERT_TRUE(catalogue) << error;
    service::Server server(*catalogue, true);
    service::addScripts(server, *catalogue);
    server.publishUpdate(out.path().toStdString());
    ASSERT_GT(server.bind("127.0.0.1", 0), 0);
    std::thread serving([&] { server.run(); });
    ASSERT_TRUE(doc->setAttribute(0, "SiteBase", server.siteBase()));
    ASSERT_TRUE(doc->save(config.toStdString()));
    ASSERT_EQ(version(config), "3.0.0");

    {
        platform::CurlHttpClient http;
        shell::Workers workers;
        EXPECT_TRUE(UpdateCheck::isDue("3.0.1|" + server.siteBase() + "files/update/setup", "3.0.0"));
        test::QuietDesktop desktop;
        QString installer;
        desktop.onRequest = [&](const QString& request) {
            if (request.startsWith(QStringLiteral("start ")))
                installer = request.mid(6).section(u'|', 0, 0);
        };
        Updater updater(http, workers, desktop, dir.path());
        updater.load();
        updater.start();
        ASSERT_TRUE(fixtures::waitFor([&] { return !updater.busy(); }));
        EXPECT_EQ(updater.latestVersion(), QStringLiteral("3.0.1"));
        EXPECT_EQ(updater.lines().last(), QStringLiteral("最新版本下载成功！"));
        ASSERT_EQ(installer, dir.file(QStringLiteral("setup")));
        // Run as the desktop would, and wait for it here.
        EXPECT_EQ(QProcess::execute(installer, {}), 0);
    }
    EXPECT_EQ(version(config), "3.0.1");
    // The rest of Config.xml is untouched and still reads.
    auto after = base::XmlDocument::load(config.toStdString());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->childCount(), 10);
    EXPECT_EQ(after->attribute(0, "Skin"), doc->attribute(0, "Skin"));

    server.stop();
    serving.join();
}

}  // namespace
}  // namespace tb::update
