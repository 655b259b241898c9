// The demo path as a user tries it, with the client the build ships: the build's publisher
// signs the demo installer, the demo service publishes it, the client's check hands over,
// `update` verifies and runs it, which puts the next version into Config.xml and into the
// version record of a copy of build/AppDir/Tonebrook; the next start then has nothing to do.

#include "app/shell/program.h"
#include "base/files.h"
#include "base/versionrecord.h"
#include "base/xmldocument.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "core/update/failedinstall.h"
#include "core/update/updatecheck.h"
#include "core/update/updater.h"
#include "fixtures/elffile.h"
#include "fixtures/waitfor.h"
#include "installerprobe.h"
#include "platform/curlhttpclient.h"
#include "service/src/catalogue.h"
#include "service/src/scripts.h"
#include "service/src/server.h"
#include "support/appdir.h"
#include "support/quietdesktop.h"
#include "support/testprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

namespace tb::update {
namespace {

std::string version(const QString& config) {
    auto doc = base::XmlDocument::load(config.toStdString());
    return doc ? doc->attribute(0, "Version").value_or("") : "";
}

// The permission bits of the file itself.
mode_t mode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string programVersion(const QString& program) {
    return base::VersionRecord::readVersion(QFile::encodeName(program).toStdString());
}

// The demo service with the update of `out` published, on a free loopback port.
struct PublishingService {
    explicit PublishingService(const QString& out) {
        std::string error;
        catalogue = service::Catalogue::load(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "service" / "data",
                                             &error);
        EXPECT_TRUE(catalogue) << error;
        server = std::make_unique<service::Server>(*catalogue, true);
        service::addScripts(*server, *catalogue);
        server->publishUpdate(out.toStdString());
        EXPECT_GT(server->bind("127.0.0.1", 0), 0);
        serving = std::thread([this] { server->run(); });
    }
    ~PublishingService() {
        server->stop();
        serving.join();
    }
    QString siteBase() const { return QString::fromStdString(server->siteBase()); }

    std::optional<service::Catalogue> catalogue;
    std::unique_ptr<service::Server> server;
    std::thread serving;
};

// The whole way, on the client the build ships (the build type scripts/build and the
// packages use), not on a stand-in.
TEST(DemoUpdate, TheShippedClientIsUpdatedOnceAndThenLeftAlone) {
    test::TestProgram first;
    const QString dir = first.dir.path();
    const QString config = first.dir.file(QStringLiteral("Config.xml"));
    const QString program = first.dir.file(QStringLiteral("Tonebrook"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLIENT), program));
    ASSERT_EQ(programVersion(program), "3.0.0.0");
    const auto shipped = base::readFile(QFile::encodeName(program).toStdString());
    ASSERT_TRUE(shipped);
    // `update` lies beside the client, as in build/AppDir.
    ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER), first.dir.file(QStringLiteral("update"))));

    QTemporaryDir out;
    ASSERT_EQ(QProcess::execute(QStringLiteral(PUBLISHER), {out.path(), config, QStringLiteral("3.0.1")}), 0);
    auto doc = base::XmlDocument::load(config.toStdString());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->attribute(0, "PublisherKey").value_or("").size(), 44u);
    EXPECT_EQ(
        std::filesystem::status(out.filePath(QStringLiteral("publisher.key")).toStdString()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    PublishingService service(out.path());
    ASSERT_TRUE(doc->setAttribute(0, "SiteBase", service.siteBase().toStdString()));
    ASSERT_TRUE(doc->save(config.toStdString()));
    ASSERT_EQ(version(config), "3.0.0");

    // The login's check hands over to `update` beside the program and ends the client.
    {
        ASSERT_TRUE(first.create());
        first.program->hosts().siteBase = service.siteBase();
        QSignalSpy ended(first.program.get(), &gui::Program::programEnded);
        first.program->notices().raise(shell::Notice::LoggedIn);
        ASSERT_TRUE(fixtures::waitFor([&] { return ended.count() == 1; }));
        EXPECT_TRUE(
            first.desktop->requests.contains(QStringLiteral("start ") + dir + QStringLiteral("update|")));
    }

    // `update`: "开始升级", the download, the check of the signature, the installer's run,
    // under the umask a desktop session usually has. What the installer moves into place is
    // noted, with its mode.
    const mode_t programMode = mode(program);
    const mode_t umaskBefore = ::umask(022);
    test::InstallerProbe probe;
    {
        platform::CurlHttpClient http;
        shell::Workers workers;
        test::QuietDesktop desktop;
        Updater updater(http, workers, desktop, dir);
        QSignalSpy installed(&updater, &Updater::installed);
        updater.load();
        updater.start();
        ASSERT_TRUE(fixtures::waitFor([&] { return !updater.busy(); }));
        EXPECT_EQ(updater.latestVersion(), QStringLiteral("3.0.1"));
        EXPECT_EQ(installed.count(), 1) << updater.lines().join(u'\n').toStdString();
    }
    ::umask(umaskBefore);
    EXPECT_EQ(version(config), "3.0.1");
    // Config.xml holds the account and the protected password: nobody else may read it,
    // neither once installed nor while the installer puts it together.
    EXPECT_EQ(mode(config), 0600);
    const QStringList moves = probe.moves();
    EXPECT_EQ(moves.filter(QStringLiteral("Config.xml")).size(), 1) << moves.join(u'\n').toStdString();
    for (const QString& move : moves.filter(QStringLiteral("Config.xml")))
        EXPECT_TRUE(move.startsWith(QStringLiteral("600 "))) << move.toStdString();
    EXPECT_EQ(mode(program), programMode);
    // The program file was replaced by one carrying the new version, still runnable, and
    // differing from the shipped one in the record's version bytes alone.
    EXPECT_EQ(programVersion(program), "3.0.1.0");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    const auto updated = base::readFile(QFile::encodeName(program).toStdString());
    ASSERT_TRUE(updated);
    ASSERT_EQ(updated->size(), shipped->size());
    int changed = 0;
    for (std::size_t i = 0; i < shipped->size(); ++i)
        changed += (*updated)[i] != (*shipped)[i];
    EXPECT_GT(changed, 0);
    EXPECT_LE(changed, 16);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".setup.")),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir + QLatin1String(FailedInstall::kName)));
    // The rest of Config.xml is untouched and still reads.
    auto after = base::XmlDocument::load(config.toStdString());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->childCount(), 10);
    EXPECT_EQ(after->attribute(0, "Skin"), doc->attribute(0, "Skin"));

    // The next start of that copy logs in and stays: nothing is due any more.
    test::TestProgram next;
    next.ports.programDir = dir;
    ASSERT_TRUE(next.create());
    next.program->hosts().siteBase = service.siteBase();
    QSignalSpy finished(&next.program->updateCheck(), &UpdateCheck::finished);
    next.program->notices().raise(shell::Notice::LoggedIn);
    ASSERT_TRUE(fixtures::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.value(0).value(0).toBool());
    EXPECT_FALSE(next.program->ended());
    for (const QString& request : next.desktop->requests)
        EXPECT_FALSE(request.startsWith(QStringLiteral("start "))) << request.toStdString();
}

// The installer patches the record of the version section and nothing else, whatever copies
// of the record's bytes the optimiser or the debug information left elsewhere in the file.
TEST(DemoUpdate, InstallerPatchesTheRecordOfItsSectionOnly) {
    using base::VersionRecord;
    const std::string record = VersionRecord::bytes({3, 0, 0, 0});
    const std::string section(VersionRecord::kSection);
    const struct {
        const char* what;
        std::string program;
    } rows[] = {
        {"the record alone", fixtures::elfFile({{".text", std::string(3000, 'x')}, {section, record}})},
        {"the marker folded into read-only data",
         fixtures::elfFile({{".rodata", record.substr(0, 16)}, {section, record}})},
        {"whole copies before and after the section",
         fixtures::elfFile({{".rodata", record + VersionRecord::bytes({9, 9, 9, 9})},
                            {section, record},
                            {".debug_info", std::string(100, 'd') + record}})},
        {"a 32-bit program file", fixtures::elfFile({{".rodata", record}, {section, record}}, false)},
    };
    QTemporaryDir out;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::AppDir dir;
        const QString config = dir.file(QStringLiteral("Config.xml"));
        const QString program = dir.file(QStringLiteral("Tonebrook"));
        ASSERT_TRUE(base::replaceFile(QFile::encodeName(program).toStdString(), row.program));
        ASSERT_EQ(QProcess::execute(QStringLiteral(PUBLISHER), {out.path(), config, QStringLiteral("3.0.1")}),
                  0);
        const QString setup = dir.file(QStringLiteral("setup"));
        ASSERT_TRUE(QFile::copy(out.filePath(QStringLiteral("setup")), setup));
        QFile::setPermissions(setup, QFile::permissions(setup) | QFile::ExeOwner);

        EXPECT_EQ(QProcess::execute(setup, {}), 0);
        EXPECT_EQ(version(config), "3.0.1");
        EXPECT_EQ(programVersion(program), "3.0.1.0");
        // One copy of the record changed, to the new version, and nothing else: with the
        // section reading 3.0.1.0, that copy is the section's.
        const auto after = base::readFile(QFile::encodeName(program).toStdString());
        ASSERT_TRUE(after);
        std::string expected = row.program;
        for (std::size_t at = row.program.find(record); at != std::string::npos;
             at = row.program.find(record, at + 1)) {
            std::string candidate = row.program;
            candidate.replace(at, record.size(), VersionRecord::bytes({3, 0, 1, 0}));
            if (candidate == *after)
                expected = candidate;
        }
        EXPECT_EQ(*after, expected);
    }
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
        {"a record outside its section", QByteArray::fromStdString(fixtures::elfFile(
                                             {{".rodata", base::VersionRecord::bytes({3, 0, 0, 0})}}))},
        {"two version sections", QByteArray::fromStdString(fixtures::elfFile(
                                     {{".tonebrook_version", base::VersionRecord::bytes({3, 0, 0, 0})},
                                      {".tonebrook_version", base::VersionRecord::bytes({3, 0, 0, 0})}}))},
        {"a version section with a broken record",
         QByteArray::fromStdString(fixtures::elfFile(
             {{".tonebrook_version", base::VersionRecord::bytes({3, 0, 0, 0}).replace(30, 1, "x")}}))},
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
