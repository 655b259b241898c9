// The demo path as a user tries it: the build's publisher signs the demo installer, the
// demo service publishes it, and `update` verifies and runs it, which puts the next version
// into Config.xml and a program file whose version record holds it.

#include "base/files.h"
#include "base/versionrecord.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

std::string programVersion(const QString& program) {
    return base::VersionRecord::readVersion(QFile::encodeName(program).toStdString());
}

// A program file with the build's version record: this test program carries one.
bool placeProgram(const QString& program) {
    return QFile::copy(QCoreApplication::applicationFilePath(), program);
}

TEST(DemoUpdate, PublishedInstallerIsVerifiedAndInstallsTheNextVersion) {
    test::AppDir dir;
    QTemporaryDir out;
    const QString config = dir.file(QStringLiteral("Config.xml"));
    const QString program = dir.file(QStringLiteral("Tonebrook"));
    ASSERT_TRUE(placeProgram(program));
    ASSERT_EQ(programVersion(program), "3.0.0.0");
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
    // The program file was replaced by one carrying the new version, still runnable.
    EXPECT_EQ(programVersion(program), "3.0.1.0");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".setup.")),
              QStringList());
    // The rest of Config.xml is untouched and still reads.
    auto after = base::XmlDocument::load(config.toStdString());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->childCount(), 10);
    EXPECT_EQ(after->attribute(0, "Skin"), doc->attribute(0, "Skin"));

    server.stop();
    serving.join();
}

TEST(DemoUpdate, InstallerWithoutAVersionRecordToPatchChangesNothing) {
    QTemporaryDir out;
    const struct {
        const char* what;
        QByteArray program;  // empty: no program file at all
    } rows[] = {
        {"no program file", {}},
        {"a program file without a record", QByteArray(4096, 'x')},
        {"a record cut short",
         QByteArray::fromStdString(base::VersionRecord::bytes({3, 0, 0, 0}).substr(0, 20))},
    };
    for (const auto& row : rows) {
        test::AppDir dir;
        const QString config = dir.file(QStringLiteral("Config.xml"));
        const QString program = dir.file(QStringLiteral("Tonebrook"));
        if (!row.program.isEmpty()) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.program);
        }
        ASSERT_EQ(QProcess::execute(QStringLiteral(PUBLISHER), {out.path(), config, QStringLiteral("3.0.1")}),
                  0);
        const QString setup = dir.file(QStringLiteral("setup"));
        ASSERT_TRUE(QFile::copy(out.filePath(QStringLiteral("setup")), setup));
        QFile::setPermissions(setup, QFile::permissions(setup) | QFile::ExeOwner);
        const auto configBefore = base::readFile(config.toStdString());

        EXPECT_NE(QProcess::execute(setup, {}), 0) << row.what;
        EXPECT_EQ(base::readFile(config.toStdString()), configBefore) << row.what;
        QFile file(program);
        if (row.program.isEmpty()) {
            EXPECT_FALSE(file.exists()) << row.what;
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.what;
            EXPECT_EQ(file.readAll(), row.program) << row.what;
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".setup.")),
                  QStringList())
            << row.what;
    }
}

}  // namespace
}  // namespace tb::update
