// What the client makes of what `update` could not do, login after login, with the real
// updater against a loopback site: an installer that ran and failed is not handed over for
// again, nor any version below the highest one that failed, however the record is written;
// a download or signature that failed is tried once more at the next login and then told
// of, once, with the download page; what a killed installer leaves is gone at the latest
// at the next start.

#include "app/shell/program.h"
#include "app/widgets/toastpopup.h"
#include "base/base64.h"
#include "base/files.h"
#include "base/signature.h"
#include "base/versionrecord.h"
#include "base/xmldocument.h"
#include "core/shell/leftovers.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "core/update/updatecheck.h"
#include "core/update/updater.h"
#include "fixtures/elffile.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "installerprobe.h"
#include "platform/curlhttpclient.h"
#include "support/appdir.h"
#include "support/quietdesktop.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

#include <mutex>

namespace tb::update {
namespace {

using fixtures::waitFor;

const QString kDownloadFailed = QStringLiteral("连接服务器出错，下载失败！");
const QString kInstallerFailed = QStringLiteral("安装程序出错（退出码 3），升级失败！");
const QString kInstallerKilled = QStringLiteral("安装程序被中止（信号 9），升级失败！");
const QString kInstalling = QStringLiteral("正在安装新版本...请稍候...");
const std::string kFailing = "#!/bin/sh\nexit 3\n";
const std::string kSucceeding = "#!/bin/sh\nexit 0\n";

QString toldText(const char* version) {
    return QStringLiteral("侦测到服务器有更新版本发布：%1，请手动下载最新版本。").arg(QLatin1String(version));
}

// An Ed25519 key pair standing for a publisher.
struct Publisher {
    Publisher() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                            reinterpret_cast<unsigned char*>(sk.data()));
    }
    std::string signUpdate(const std::string& version, const std::string& installer) const {
        const std::string message = base::installerMessage(version, installer);
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             reinterpret_cast<const unsigned char*>(sk.data()));
        return sig;
    }
    std::string key() const { return base::base64Encode(pk); }

    std::string pk = std::string(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string sk = std::string(crypto_sign_SECRETKEYBYTES, '\0');
};

// A site publishing one version at a time, with its installer signed for it.
struct Site {
    Site() {
        auto& http = server.server();
        http.Get("/update.htm", [this](const httplib::Request&, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            res.set_content(answer, "text/html");
        });
        http.Get("/setup", [this](const httplib::Request&, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            if (installerReachable)
                res.set_content(installer, "application/octet-stream");
            else
                res.status = 503;
        });
        http.Get("/setup.sig", [this](const httplib::Request&, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            res.set_content(signature, "application/octet-stream");
        });
        server.start();
    }
    // Publishes `version` with `bytes` as its installer and `sig` as its signature.
    void serve(const std::string& version, const std::string& bytes, const std::string& sig) {
        const std::lock_guard lock(mutex);
        answer = version + "|" + server.base() + "setup";
        installer = bytes;
        signature = sig;
    }
    void publish(const std::string& version, const std::string& bytes) {
        serve(version, bytes, publisher.signUpdate(version, bytes));
    }
    // Only the answer changes.
    void announce(const std::string& version) {
        const std::lock_guard lock(mutex);
        answer = version + "|" + server.base() + "setup";
    }
    void setInstallerReachable(bool reachable) {
        const std::lock_guard lock(mutex);
        installerReachable = reachable;
    }
    void setSignature(const std::string& sig) {
        const std::lock_guard lock(mutex);
        signature = sig;
    }
    QString base() const { return QString::fromStdString(server.base()); }

    fixtures::LoopbackServer server;
    Publisher publisher;
    std::mutex mutex;
    std::string answer;
    std::string installer;
    std::string signature;
    bool installerReachable = true;
};

// A program folder at 3.0.0 with `update` pointed at the site.
struct Folder {
    explicit Folder(const Site& site) {
        const std::filesystem::path config = dir.file(QStringLiteral("Config.xml")).toStdString();
        auto doc = base::XmlDocument::load(config);
        EXPECT_TRUE(doc);
        doc->setAttribute(0, "Version", "3.0.0");
        doc->setAttribute(0, "SiteBase", site.server.base());
        doc->setAttribute(0, "PublisherKey", site.publisher.key());
        EXPECT_TRUE(doc->save(config));
    }
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.file(name); }

    test::AppDir dir;
};

// `update` started in `dir`, "开始升级" and everything it leads to; its lines.
QStringList runUpdater(const QString& dir) {
    platform::CurlHttpClient::Options options;
    options.accept = "*/*";
    options.noCache = true;
    platform::CurlHttpClient http(options);
    shell::Workers workers;
    test::QuietDesktop desktop;
    Updater updater(http, workers, desktop, dir);
    updater.load();
    updater.start();
    EXPECT_TRUE(waitFor([&] { return !updater.busy(); }));
    return updater.lines();
}

struct Login {
    bool handedOver = false;  // the client started `update` and ended
    QString told;             // the popup telling of a newer version, empty without one
    bool pageOpened = false;  // a click on that popup opened the site's download page
};

// The client of the program folder `programDir` logs in and checks for a newer version.
Login login(const Site& site, const QString& programDir) {
    Login result;
    test::TestProgram t;
    t.ports.programDir = programDir;
    if (!t.create()) {
        ADD_FAILURE() << "the client was not made";
        return result;
    }
    t.program->hosts().siteBase = site.base();
    QSignalSpy finished(&t.program->updateCheck(), &UpdateCheck::finished);
    t.program->notices().raise(shell::Notice::LoggedIn);
    EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
    fixtures::runFor(100);
    result.handedOver = !t.desktop->requests.filter(QRegularExpression(QStringLiteral("^start "))).isEmpty();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* toast = qobject_cast<gui::ToastPopup*>(widget);
        if (!toast || !toast->isVisible() || !toast->text().contains(QStringLiteral("请手动下载最新版本")))
            continue;
        result.told = toast->text();
        QTest::mouseClick(toast, Qt::LeftButton);
        result.pageOpened = t.desktop->requests.contains(QStringLiteral("open ") + site.base() +
                                                         QStringLiteral("download.php"));
    }
    return result;
}

QStringList installerLeftovers(const QString& dir) {
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QStringLiteral(".setup."));
}

// A site that announces 3.0.2 and 3.0.1 in turn, each with an installer that fails, gets
// no further than one that announces 3.0.2: the client hands over for neither again.
TEST(FailedUpdate, NoVersionUpToTheHighestWhoseInstallerFailedIsHandedOverForAgain) {
    Site site;
    Folder folder(site);
    for (const char* version : {"3.0.2", "3.0.1"}) {
        SCOPED_TRACE(version);
        site.publish(version, kFailing);
        EXPECT_TRUE(runUpdater(folder.path()).contains(kInstallerFailed));
    }
    const struct {
        const char* announced;
        bool told;  // the user hears of it once, and the popup leads to the download page
    } rows[] = {{"3.0.2", true}, {"3.0.1", false}, {"3.0.2.0", false}, {"03.0.1", false}, {"3.0.2", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.announced);
        site.announce(row.announced);
        const Login next = login(site, folder.path());
        EXPECT_FALSE(next.handedOver);
        EXPECT_EQ(next.told.toStdString(), row.told ? toldText("3.0.2").toStdString() : "");
        EXPECT_EQ(next.pageOpened, row.told);
    }
    // A later version may mend the installer.
    site.announce("3.0.3");
    EXPECT_TRUE(login(site, folder.path()).handedOver);
}

// Records as an older `update` wrote them, and records that cannot be read: none lets the
// client hand over for a version whose installer failed.
TEST(FailedUpdate, ARecordHoldsHoweverItIsWrittenAndOneThatCannotBeReadHandsOverForNothing) {
    std::string longForm = "3.0.1";
    for (int i = 0; i < 130; ++i)
        longForm += ".0";
    const struct {
        const char* what;
        std::string record;  // empty: a folder under the record's name
        const char* announced;
        bool handedOver;
        bool told;
    } rows[] = {
        {"the same version", "3.0.1\n", "3.0.1", false, true},
        {"a long form of it", longForm + "\n", "3.0.1", false, true},
        {"in full-width digits", "\xef\xbc\x93.\xef\xbc\x90.\xef\xbc\x91\n", "3.0.1", false, true},
        {"a higher version", "3.0.2\n", "3.0.1", false, true},
        {"a lower version", "3.0.1\n", "3.0.2", true, false},
        {"too long to be a record", std::string(300 * 1024, '9'), "3.0.1", false, true},
        {"no version", "hello\n", "3.0.1", false, true},
        {"a garbled line", "installer 3.0.1 x\n", "3.0.1", false, true},
        {"a folder", "", "3.0.1", false, true},
    };
    Site site;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder folder(site);
        const QString record = folder.file(QStringLiteral("update.failed"));
        if (row.record.empty()) {
            ASSERT_TRUE(QDir().mkdir(record));
        } else {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.record.data(), qint64(row.record.size()));
        }
        site.announce(row.announced);
        const Login next = login(site, folder.path());
        EXPECT_EQ(next.handedOver, row.handedOver);
        EXPECT_EQ(next.told.toStdString(), row.told ? toldText(row.announced).toStdString() : "");
    }
}

// A passing fault while the installer downloads costs one login: the next one tries again.
TEST(FailedUpdate, AFailedDownloadIsTriedAgainAtTheNextLogin) {
    Site site;
    Folder folder(site);
    site.publish("3.0.1", kSucceeding);
    site.setInstallerReachable(false);
    EXPECT_TRUE(runUpdater(folder.path()).contains(kDownloadFailed));

    site.setInstallerReachable(true);
    const Login next = login(site, folder.path());
    EXPECT_TRUE(next.handedOver);
    EXPECT_EQ(next.told.toStdString(), "");
    EXPECT_EQ(runUpdater(folder.path()).last().toStdString(), kInstalling.toStdString());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("update.failed"))));
}

// A download or signature that keeps failing ends the client at two logins, not at every
// one: then the user is told once, and the popup leads to the download page.
TEST(FailedUpdate, ADownloadThatKeepsFailingIsToldOfOnce) {
    const struct {
        const char* what;
        std::function<void(Site&)> arrange;
    } rows[] = {
        {"installer unreachable", [](Site& site) { site.setInstallerReachable(false); }},
        {"signed by another key",
         [](Site& site) { site.setSignature(Publisher().signUpdate("3.0.1", kSucceeding)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Site site;
        Folder folder(site);
        site.publish("3.0.1", kSucceeding);
        row.arrange(site);
        EXPECT_TRUE(runUpdater(folder.path()).contains(kDownloadFailed));
        EXPECT_TRUE(login(site, folder.path()).handedOver);
        EXPECT_TRUE(runUpdater(folder.path()).contains(kDownloadFailed));

        const Login told = login(site, folder.path());
        EXPECT_FALSE(told.handedOver);
        EXPECT_EQ(told.told.toStdString(), toldText("3.0.1").toStdString());
        EXPECT_TRUE(told.pageOpened);
        const Login later = login(site, folder.path());
        EXPECT_FALSE(later.handedOver);
        EXPECT_EQ(later.told.toStdString(), "");

        site.publish("3.0.2", kSucceeding);
        EXPECT_TRUE(login(site, folder.path()).handedOver);
    }
}

// A program folder with the demo update of `out` signed for it: a small program file with a
// version record, and the demo publisher's key in Config.xml.
void prepareDemoUpdate(const Folder& folder, const QTemporaryDir& out) {
    const std::string program = fixtures::elfFile(
        {{".text", std::string(3000, 'x')},
         {std::string(base::VersionRecord::kSection), base::VersionRecord::bytes({3, 0, 0, 0})}});
    const QString programPath = folder.file(QStringLiteral("Tonebrook"));
    ASSERT_TRUE(base::replaceFile(QFile::encodeName(programPath).toStdString(), program));
    QFile::setPermissions(programPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(
        QProcess::execute(QStringLiteral(PUBLISHER),
                          {out.path(), folder.file(QStringLiteral("Config.xml")), QStringLiteral("3.0.1")}),
        0);
}

// The real demo installer, killed half-way: `update` says so, the old version is whole, and
// the files the installer wrote beside the old ones are gone.
TEST(FailedUpdate, AKilledInstallerLeavesNothingBehind) {
    Site site;
    Folder folder(site);
    QTemporaryDir out;
    prepareDemoUpdate(folder, out);
    const auto setup = base::readFile(QFile::encodeName(out.filePath(QStringLiteral("setup"))).toStdString());
    const auto sig =
        base::readFile(QFile::encodeName(out.filePath(QStringLiteral("setup.sig"))).toStdString());
    ASSERT_TRUE(setup && sig);
    site.serve("3.0.1", *setup, *sig);
    const QString config = folder.file(QStringLiteral("Config.xml"));
    const QString program = folder.file(QStringLiteral("Tonebrook"));
    const auto configBefore = base::readFile(QFile::encodeName(config).toStdString());
    const auto programBefore = base::readFile(QFile::encodeName(program).toStdString());

    QStringList lines;
    {
        test::InstallerProbe probe(test::InstallerProbe::AtFirstMove::KillInstaller);
        lines = runUpdater(folder.path());
        EXPECT_EQ(probe.moves().size(), 1) << "the installer got as far as putting files in place";
    }
    EXPECT_TRUE(lines.contains(kInstallerKilled)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(installerLeftovers(folder.path()).join(u' ').toStdString(), "");
    EXPECT_EQ(base::readFile(QFile::encodeName(config).toStdString()), configBefore);
    EXPECT_EQ(base::readFile(QFile::encodeName(program).toStdString()), programBefore);
}

// When `update` could not tidy up (it was killed with its installer), the next start of the
// client or of `update` does: only plain files of exactly the installer's names whose
// process is gone, never a link, nor a file of a running process.
TEST(FailedUpdate, TheNextStartRemovesWhatAKilledInstallerLeft) {
    const struct {
        const char* who;
        std::function<void(const QString&)> start;
    } rows[] = {
        {"the client",
         [](const QString& dir) { shell::removeLeftoverFiles(QFile::encodeName(dir).toStdString()); }},
        {"update",
         [](const QString& dir) {
             platform::CurlHttpClient http;
             shell::Workers workers;
             test::QuietDesktop desktop;
             Updater(http, workers, desktop, dir).load();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.who);
        Site site;
        Folder folder(site);
        QTemporaryDir out;
        prepareDemoUpdate(folder, out);
        const QString setup = folder.file(QStringLiteral("setup"));
        ASSERT_TRUE(QFile::copy(out.filePath(QStringLiteral("setup")), setup));
        QFile::setPermissions(setup, QFile::ReadOwner | QFile::ExeOwner);
        {
            test::InstallerProbe probe(test::InstallerProbe::AtFirstMove::KillInstaller);
            EXPECT_EQ(QProcess::execute(setup, {}), -1);  // crashed: killed
        }
        ASSERT_FALSE(installerLeftovers(folder.path()).isEmpty());
        const QStringList killed = installerLeftovers(folder.path());

        // Names of a process that is gone, and of one that runs.
        QProcess gone;
        gone.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        ASSERT_TRUE(gone.waitForFinished());
        const QString dead = QString::fromLatin1(gone.readAllStandardOutput()).trimmed();
        ASSERT_FALSE(dead.isEmpty());
        QProcess running;
        running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(running.waitForStarted());
        const QString live = QString::number(running.processId());
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("mine"));
        const auto plant = [&](const QString& name) {
            QFile file(folder.file(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        };
        plant(QStringLiteral("Config.xml.setup.") + dead);  // an older installer's name: goes
        plant(QStringLiteral(".Tonebrook.setup.") + live);
        plant(QStringLiteral(".Tonebrook.setup.0") + dead);
        plant(QStringLiteral(".Tonebrook.setup.") + dead + QStringLiteral("x"));
        plant(QStringLiteral("Tonebrook.setup.") + dead);
        ASSERT_TRUE(QDir().mkdir(folder.file(QStringLiteral(".Config.xml.setup.") + dead)));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        ASSERT_TRUE(QFile::link(target, folder.file(QStringLiteral(".Tonebrook.setup.") + dead)));

        row.start(folder.path());
        QStringList stays{QStringLiteral(".Tonebrook.setup.") + live,
                          QStringLiteral(".Tonebrook.setup.0") + dead,
                          QStringLiteral(".Tonebrook.setup.") + dead + QStringLiteral("x"),
                          QStringLiteral("Tonebrook.setup.") + dead,
                          QStringLiteral(".Config.xml.setup.") + dead,
                          QStringLiteral(".Tonebrook.setup.") + dead};
        stays.sort();
        QStringList left = installerLeftovers(folder.path());
        left.sort();
        EXPECT_EQ(left.join(u' ').toStdString(), stays.join(u' ').toStdString())
            << "the killed installer left " << killed.join(u' ').toStdString();
        QFile mine(target);
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll(), "mine");
        running.kill();
        running.waitForFinished();
    }
}

}  // namespace
}  // namespace tb::update
