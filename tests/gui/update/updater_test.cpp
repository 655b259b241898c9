// `update` end to end against a real loopback site: the lines it shows for every answer,
// a really signed installer that runs and is waited for, one that fails, and every
// installer it must never run (wrongly signed, signed for another version, older than the
// local one, cut short, longer than announced, missing, with a bad signature file or a
// refused address), plus its window driven offscreen.

#include "core/update/updater.h"
#include "base/base64.h"
#include "base/signature.h"
#include "base/xmldocument.h"
#include "core/shell/workers.h"
#include "core/update/failedinstall.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/appdir.h"
#include "support/quietdesktop.h"
#include "updater/updatewindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sodium.h>
#include <stdio.h>

#include <atomic>
#include <memory>

namespace tb::update {
namespace {

using fixtures::waitFor;

// The exact lines the updater and its window show, compared word for word, so any change to the
// updater's wording has to be made here as well.
const QString kWelcome = QStringLiteral("欢迎使用Lyrafon在线升级程序！");
const QString kChecking = QStringLiteral("开始检查新版本...请稍候...");
const QString kNewVersion = QStringLiteral("发现新版本，开始升级...");
const QString kDownloaded = QStringLiteral("最新版本下载成功！");
const QString kDownloadFailed = QStringLiteral("连接服务器出错，下载失败！");
const QString kTryManually = QStringLiteral("请尝试手动下载更新程序...");
const QString kUpdateFailed = QStringLiteral("连接服务器出错，更新失败！");
const QString kDownloadManually = QStringLiteral("请手动下载最新版本...");
const QString kInstalling = QStringLiteral("正在安装新版本...请稍候...");
const QString kOldVersionKept = QStringLiteral("原有版本保持不变。");
const QString kUpToDate = QStringLiteral("您已经拥有最新版本，无需升级！");
const QString kCheckFailed = QStringLiteral("检查最新版本失败！");

// An Ed25519 key pair standing for a publisher.
struct Publisher {
    // sodium_init must succeed before key generation, and each Publisher draws a fresh random
    // pair, so a second Publisher stands for a different signer in the "signed by another key"
    // case.
    Publisher() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                            reinterpret_cast<unsigned char*>(sk.data()));
    }
    std::string sign(const std::string& message) const {
        // The signature is crypto_sign_BYTES raw bytes with no encoding, and the site serves
        // exactly these bytes as setup.sh.sig, which is why the base64 "signature as text" case
        // must fail.
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             reinterpret_cast<const unsigned char*>(sk.data()));
        return sig;
    }
    // What the publisher signs for an update: the version with the installer.
    std::string signUpdate(const std::string& version, const std::string& installer) const {
        return sign(base::installerMessage(version, installer));
    }
    // Config.xml holds the public key as base64 text, while the secret key stays inside this
    // struct.
    std::string key() const { return base::base64Encode(pk); }

    // Both buffers are sized by the libsodium constants up front, because crypto_sign_keypair
    // writes into them in place.
    std::string pk = std::string(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string sk = std::string(crypto_sign_SECRETKEYBYTES, '\0');
};

// How the site sends the installer.
enum class Send { Whole, CutShort, LongerThanAnnounced, Missing };

// An installer that leaves a mark beside itself when it runs. It is run through the
// descriptor it was checked by, so "$0" names that; its place is where the link leads.
const std::string kInstaller =
    "#!/bin/sh\necho installed > \"$(dirname \"$(readlink -f \"$0\")\")/marker\"\n" + std::string(6000, '#') +
    "\n";

// Each test gets its own loopback site with /update.htm (the version answer), /setup.sh and
// /setup.sh.sig, plus an app folder whose Config.xml points at it. Tests change the public fields
// after construction and before run(), and the handlers read them on the server's thread whenever
// a request arrives.
struct Rig {
    Rig() {
        auto& http = server.server();
        http.Get("/update.htm", [this](const httplib::Request&, httplib::Response& res) {
            // Counts every version check, so tests can prove whether the site was asked at all and
            // how often.
            ++answerRequests;
            res.set_content(answer, "text/html");
        });
        http.Get("/setup.sh", [this](const httplib::Request&, httplib::Response& res) {
            ++installerRequests;
            // Copied per request, because the content-provider lambdas below capture the bytes by
            // value and run after this handler returns.
            const std::string bytes = installer;
            switch (send) {
            case Send::Whole: res.set_content(bytes, "application/octet-stream"); break;
            case Send::CutShort:
                // Announces the full length, but the provider writes only the first half and then
                // returns false at the next offset. For a 100-byte file the client would get 50
                // bytes against a Content-Length of 100, which is why this case has arrived set to
                // false.
                res.set_content_provider(bytes.size(), "application/octet-stream",
                                         [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0)
                                                 return false;  // hangs up after the first half
                                             return sink.write(bytes.data(), bytes.size() / 2);
                                         });
                break;
            case Send::LongerThanAnnounced:
                // Announces half the length yet writes every byte at offset 0, for example 100
                // bytes against a Content-Length of 50. The announced amount does arrive, so
                // kDownloaded shows before the rejection.
                res.set_content_provider(bytes.size() / 2, "application/octet-stream",
                                         [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             return offset == 0 && sink.write(bytes.data(), bytes.size());
                                         });
                break;
            // A 404 delivers no installer bytes, so no "downloaded" line is expected.
            case Send::Missing: res.status = 404; break;
            }
        });
        http.Get("/setup.sh.sig", [this](const httplib::Request&, httplib::Response& res) {
            // A hook for the swap test, run after the installer body has been served and before
            // the signature is answered.
            if (beforeSignature)
                beforeSignature();
            // An empty optional answers 404 for the "no signature" case, and any present value is
            // served unchanged, even if it is malformed.
            if (signature)
                res.set_content(*signature, "application/octet-stream");
            else
                res.status = 404;
        });
        // Started before installerUrl and Config.xml are filled, since both embed server.base().
        server.start();
        installerUrl = server.base() + "setup.sh";
        // By default the site offers 3.0.1 over a local 3.0.0 with a valid signature for that
        // pair, and each failure case breaks exactly one piece of it.
        signature = publisher.signUpdate("3.0.1", installer);
        configure("3.0.0", server.base(), publisher.key());
    }

    void configure(const std::string& version, const std::string& site, const std::string& key) {
        // An ASSERT in this void helper only returns from the helper, so a failed load or save
        // leaves the calling test running with the old Config.xml.
        const std::filesystem::path path = dir.file(QStringLiteral("Config.xml")).toStdString();
        auto doc = base::XmlDocument::load(path);
        ASSERT_TRUE(doc);
        doc->setAttribute(0, "Version", version);
        doc->setAttribute(0, "SiteBase", site);
        doc->setAttribute(0, "PublisherKey", key);
        ASSERT_TRUE(doc->save(path));
    }

    Updater& make() {
        // Replaces any earlier Updater. Calling make() without load() lets a window connect to it
        // before any line is produced.
        updater = std::make_unique<Updater>(http, workers, desktop, dir.path());
        return *updater;
    }
    Updater& load() {
        // load() reads Config.xml, so any configure() call has to come before this.
        make().load();
        return *updater;
    }
    // "开始升级" and everything it leads to.
    QStringList run() {
        // start() returns while the work goes on elsewhere, and busy() turning false is the only
        // end point. The waitFor result is checked so a hang shows up as a failure rather than as
        // a partial list of lines.
        updater->start();
        EXPECT_TRUE(waitFor([&] { return !updater->busy(); }));
        return updater->lines();
    }
    // The fake desktop's requests that begin with "start ". The successful path expects none,
    // because the installer is run and waited for instead.
    QStringList started() const { return desktop.requests.filter(QRegularExpression("^start ")); }
    // Whether the installer ran: it leaves its mark. `update` waits for it, so once the
    // updater is idle the mark is there or never will be.
    bool installerRan() const { return QFile::exists(dir.file(QStringLiteral("marker"))); }
    QStringList opened() const { return desktop.requests.filter(QRegularExpression("^open ")); }
    // Every file the download left in the program folder besides the shipped ones.
    QStringList leftovers() const {
        // Hidden files are included, so both the final setup file and any setup*.part left by a
        // download count as leftovers.
        return QDir(dir.path()).entryList({QStringLiteral("setup*")}, QDir::Files | QDir::Hidden);
    }
    QString site() const { return QString::fromStdString(server.base()); }

    fixtures::LoopbackServer server;
    test::AppDir dir;
    // noCache is set so each check in the same test reaches the site; the second-press test counts
    // those requests.
    platform::CurlHttpClient http{[] {
        platform::CurlHttpClient::Options options;
        options.accept = "*/*";
        options.noCache = true;
        return options;
    }()};
    test::QuietDesktop desktop;
    shell::Workers workers;
    // Declared after http, workers and desktop, so it is destroyed before the objects it was built
    // over.
    std::unique_ptr<Updater> updater;
    Publisher publisher;
    std::string answer;
    std::string installerUrl;
    std::string installer = kInstaller;
    std::optional<std::string> signature;
    std::function<void()> beforeSignature;  // runs on the server's thread, between download and signature
    Send send = Send::Whole;
    // Atomic because the handlers increment these on the server's thread while the test thread
    // reads them.
    std::atomic<int> answerRequests{0};
    std::atomic<int> installerRequests{0};
};

TEST(Updater, SignedInstallerIsPutInPlaceAndRuns) {
    Rig rig;
    // The CRLF pairs around the answer check that surrounding line breaks are trimmed before the
    // version is parsed.
    rig.answer = "\r\n3.0.1|" + rig.installerUrl + "\r\n";
    Updater& updater = rig.load();
    QSignalSpy started(&updater, &Updater::installerStarted);
    QSignalSpy installed(&updater, &Updater::installed);
    QSignalSpy progress(&updater, &Updater::progressChanged);
    const QStringList lines = rig.run();
    EXPECT_EQ(lines, (QStringList{kWelcome, QStringLiteral("本地版本：3.0.0"), kChecking,
                                  QStringLiteral("最新版本：3.0.1"), kNewVersion, kDownloaded, kInstalling}));
    EXPECT_EQ(started.count(), 1);
    // Waited for: it ran to its end before the updater was done.
    EXPECT_EQ(installed.count(), 1);
    EXPECT_TRUE(rig.installerRan());
    EXPECT_TRUE(rig.started().isEmpty());
    // The verified download ends up as "setup" in the program folder, byte for byte the served
    // installer and executable, with no partial file left.
    const QString setup = rig.dir.file(QStringLiteral("setup"));
    QFile file(setup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), kInstaller);
    EXPECT_TRUE(QFileInfo(setup).isExecutable());
    EXPECT_EQ(rig.leftovers(), QStringList{QStringLiteral("setup")});
    ASSERT_FALSE(progress.isEmpty());
    // The last progress signal carries received and total bytes, and both must equal the whole
    // installer size.
    EXPECT_EQ(progress.last().value(0).toLongLong(), qint64(kInstaller.size()));
    EXPECT_EQ(progress.last().value(1).toLongLong(), qint64(kInstaller.size()));
    // A good install leaves no FailedInstall record behind.
    EXPECT_FALSE(QFileInfo::exists(rig.dir.file(QLatin1String(FailedInstall::kName))));
}

// Installers that must never run: each is deleted and the failed-download lines follow.
TEST(Updater, InstallersThatFailTheCheckNeverRun) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        bool arrived;  // the whole announced file came, so "最新版本下载成功！" shows first
    };
    // Each case breaks one element: the key, the signed bytes, the signed version, the signature's
    // length or form, the configured key, or the transfer. The "one byte" cases edit the valid
    // signature that Rig's constructor made.
    const Case cases[] = {
        {"signed by another key", [](Rig& r) { r.signature = Publisher().signUpdate("3.0.1", r.installer); },
         true},
        {"signature of other bytes",
         [](Rig& r) { r.signature = r.publisher.signUpdate("3.0.1", r.installer + "x"); }, true},
        // An installer signed for one version never passes for another.
        {"signed for another version",
         [](Rig& r) { r.signature = r.publisher.signUpdate("3.0.2", r.installer); }, true},
        {"signed for a form of the version",
         [](Rig& r) { r.signature = r.publisher.signUpdate("3.0.1.0", r.installer); }, true},
        {"signature of the installer alone", [](Rig& r) { r.signature = r.publisher.sign(r.installer); },
         true},
        {"signature one byte short", [](Rig& r) { r.signature->pop_back(); }, true},
        {"signature one byte long", [](Rig& r) { *r.signature += '\n'; }, true},
        {"signature as text", [](Rig& r) { r.signature = base::base64Encode(*r.signature); }, true},
        {"no signature", [](Rig& r) { r.signature.reset(); }, true},
        {"no publisher key", [](Rig& r) { r.configure("3.0.0", r.server.base(), ""); }, true},
        {"broken publisher key", [](Rig& r) { r.configure("3.0.0", r.server.base(), "AAAA"); }, true},
        {"cut short", [](Rig& r) { r.send = Send::CutShort; }, false},
        {"longer than announced", [](Rig& r) { r.send = Send::LongerThanAnnounced; }, true},
        {"installer missing", [](Rig& r) { r.send = Send::Missing; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.answer = "3.0.1|" + rig.installerUrl;
        // Arranged before load(), because configure() changes only take effect when load() reads
        // the file.
        c.arrange(rig);
        rig.load();
        QStringList expected{kWelcome, QStringLiteral("本地版本：3.0.0"), kChecking,
                             QStringLiteral("最新版本：3.0.1"), kNewVersion};
        if (c.arrived)
            expected << kDownloaded;
        // Every rejection ends with the download-failed pair and never with kInstalling.
        expected << kDownloadFailed << kTryManually;
        EXPECT_EQ(rig.run(), expected);
        EXPECT_FALSE(rig.installerRan());
        // Rejected bytes are deleted: no setup or setup*.part file may remain, and the names are
        // printed if any do.
        EXPECT_TRUE(rig.leftovers().isEmpty()) << rig.leftovers().join(u' ').toStdString();
        // Exactly one fetch of the installer, so a failed check is not retried.
        EXPECT_EQ(rig.installerRequests.load(), 1);
    }
}

TEST(Updater, RefusesAddressesThatAreNotHttp) {
    // Covers a local file URL, a bare path, another scheme and a relative name; all of them are
    // refused before any request is made.
    for (const std::string url : {"file:///bin/sh", "/bin/sh", "ftp://127.0.0.1/setup", "setup.sh"}) {
        SCOPED_TRACE(url);
        Rig rig;
        rig.answer = "3.0.1|" + url;
        rig.load();
        // mid(5) skips the welcome, local version, checking, newest version and new-version lines.
        // kDownloaded must not appear, since nothing was downloaded.
        EXPECT_EQ(rig.run().mid(5), (QStringList{kDownloadFailed, kTryManually}));
        EXPECT_FALSE(rig.installerRan());
        EXPECT_TRUE(rig.leftovers().isEmpty());
        EXPECT_EQ(rig.installerRequests.load(), 0);
    }
}

// An installer that fails or is killed is shown in `lb`; the old version stays, and the
// version is recorded so the client does not hand over for it at every login.
TEST(Updater, AFailedInstallerIsShownAndRecorded) {
    // A non-zero exit, a SIGKILL the script sends to itself, and a 12-byte file that starts with
    // the ELF magic but cannot be executed.
    const struct {
        const char* what;
        std::string script;
        QString line;
    } rows[] = {
        {"exits with 3", "#!/bin/sh\nexit 3\n", QStringLiteral("安装程序出错（退出码 3），升级失败！")},
        {"killed", "#!/bin/sh\nkill -9 $$\n", QStringLiteral("安装程序被中止（信号 9），升级失败！")},
        {"not a program at all",
         std::string("\x7f"
                     "ELF garbage",
                     12),
         QStringLiteral("安装程序无法运行，升级失败！")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Rig rig;
        rig.installer = row.script;
        // Re-signed for the replaced script so verification passes and only running the installer
        // fails.
        rig.signature = rig.publisher.signUpdate("3.0.1", rig.installer);
        rig.answer = "3.0.1|" + rig.installerUrl;
        Updater& updater = rig.make();
        // The window is attached before load() so it receives every line from the first one on.
        updater::UpdateWindow window(updater);
        updater.load();
        window.show();
        QSignalSpy installed(&updater, &Updater::installed);
        window.startButton()->click();
        ASSERT_TRUE(waitFor([&] { return !updater.busy(); }));
        QStringList shown;
        for (int i = 0; i < window.lines()->count(); ++i)
            shown << window.lines()->item(i)->text();
        QStringList tail{row.line, kOldVersionKept, kTryManually};
        // Only the last three lines are compared; the first of them carries the exit code or
        // signal number taken from the row.
        EXPECT_EQ(shown.mid(shown.size() - 3), tail);
        EXPECT_EQ(installed.count(), 0);
        // The window stays, so the user can read why.
        EXPECT_TRUE(window.isVisible());
        QFile record(rig.dir.file(QLatin1String(FailedInstall::kName)));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // The record names the announced version that failed to install.
        EXPECT_TRUE(record.readAll().contains("3.0.1"));
    }
}

// The file that runs is the file whose bytes were verified: another file put in its place
// after the download is never run.
TEST(Updater, RunsTheBytesItVerifiedEvenIfTheFileIsSwapped) {
    Rig rig;
    rig.answer = "3.0.1|" + rig.installerUrl;
    const QString evilMark = rig.dir.file(QStringLiteral("evil"));
    // Runs on the server's thread after the body is served and before the signature is answered.
    // Exactly one setup*.part must exist then, and rename() replaces it in one step with a
    // different executable script. Its ASSERTs only return from this lambda.
    rig.beforeSignature = [&] {
        const QStringList parts =
            QDir(rig.dir.path()).entryList({QStringLiteral("setup*.part")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(parts.size(), 1);
        const QString swap = rig.dir.file(QStringLiteral("swap"));
        QFile evil(swap);
        ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
        evil.write(QStringLiteral("#!/bin/sh\necho evil > '%1'\n").arg(evilMark).toUtf8());
        evil.close();
        QFile::setPermissions(swap, QFile::permissions(swap) | QFile::ExeOwner);
        ASSERT_EQ(::rename(QFile::encodeName(swap).constData(),
                           QFile::encodeName(rig.dir.file(parts.first())).constData()),
                  0);
    };
    Updater& updater = rig.load();
    QSignalSpy installed(&updater, &Updater::installed);
    rig.run();
    EXPECT_EQ(installed.count(), 1);
    EXPECT_TRUE(rig.installerRan());
    // evilMark would exist only if the swapped-in script had been executed.
    EXPECT_FALSE(QFile::exists(evilMark));
    // Nor is the other file given the installer's name.
    EXPECT_FALSE(QFile::exists(rig.dir.file(QStringLiteral("setup"))));
}

TEST(Updater, AnswersWithoutADownload) {
    struct Case {
        std::string answer;
        QStringList tail;  // the lines after "开始检查新版本...请稍候..."
    };
    const QString upToDate = QStringLiteral("您已经拥有最新版本，无需升级！");
    const QString checkFailed = QStringLiteral("检查最新版本失败！");
    // The version answer is trimmed and compared by value: a trailing space, a dropped or extra
    // zero part, or a leading zero all equal 3.0.0, and 2.9.9 is older. A suffix, a missing
    // "|address" part, or an empty or blank answer makes the check fail.
    const Case cases[] = {
        {"3.0.0|http://127.0.0.1/setup", {QStringLiteral("最新版本：3.0.0"), upToDate}},
        {"\r\n\r\n  3.0.0|http://127.0.0.1/setup  \r\n", {QStringLiteral("最新版本：3.0.0"), upToDate}},
        // Forms of the local version are the local version.
        {"3.0.0 |http://127.0.0.1/setup", {QStringLiteral("最新版本：3.0.0"), upToDate}},
        {"3.0|http://127.0.0.1/setup", {QStringLiteral("最新版本：3.0"), upToDate}},
        {"3.0.0.0|http://127.0.0.1/setup", {QStringLiteral("最新版本：3.0.0.0"), upToDate}},
        {"03.0.0|http://127.0.0.1/setup", {QStringLiteral("最新版本：03.0.0"), upToDate}},
        {"\xa3\xb3.\xa3\xb0.\xa3\xb0|http://127.0.0.1/setup",
         {QStringLiteral("最新版本：３.０.０"), upToDate}},
        // An older version is never installed, however it is signed.
        {"2.9.9|http://127.0.0.1/setup", {QStringLiteral("最新版本：2.9.9"), upToDate}},
        {"3.0.1-beta|http://127.0.0.1/setup", {QStringLiteral("最新版本：3.0.1-beta"), checkFailed}},
        {"3.0.1", {QStringLiteral("最新版本："), checkFailed}},
        {"|http://127.0.0.1/setup", {QStringLiteral("最新版本："), checkFailed}},
        {"", {QStringLiteral("最新版本："), checkFailed}},
        {"  \r\n \t", {QStringLiteral("最新版本："), checkFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Rig rig;
        rig.answer = c.answer;
        rig.load();
        // mid(3) drops the welcome, local version and checking lines.
        EXPECT_EQ(rig.run().mid(3), c.tail);
        // Neither up-to-date nor a failed parse opens the download page; only a failed connection
        // does, as the next test shows.
        EXPECT_TRUE(rig.desktop.requests.isEmpty());
        EXPECT_EQ(rig.installerRequests.load(), 0);
    }
}

TEST(Updater, FailedChecksOpenTheDownloadPage) {
    {
        SCOPED_TRACE("10 MB answer");
        Rig rig;
        // 10 << 20 is 10,485,760 bytes. An answer that large is treated like a failed connection:
        // kUpdateFailed, then SiteBase plus download.php is opened.
        rig.answer = std::string(10 << 20, '9') + "|" + rig.installerUrl;
        rig.load();
        EXPECT_EQ(rig.run().mid(3), (QStringList{kUpdateFailed, kDownloadManually}));
        EXPECT_EQ(rig.opened(),
                  QStringList{QStringLiteral("open ") + rig.site() + QStringLiteral("download.php")});
        EXPECT_EQ(rig.installerRequests.load(), 0);
    }
    {
        SCOPED_TRACE("unreachable site");
        Rig rig;
        // The site points at the fixture's closedPort(), and the expected lines show the
        // connection failing there.
        const std::string site = "http://127.0.0.1:" + std::to_string(fixtures::closedPort()) + "/";
        rig.configure("3.0.0", site, rig.publisher.key());
        rig.load();
        EXPECT_EQ(rig.run().mid(3), (QStringList{kUpdateFailed, kDownloadManually}));
        EXPECT_EQ(rig.opened(), QStringList{QStringLiteral("open ") + QString::fromStdString(site) +
                                            QStringLiteral("download.php")});
    }
}

TEST(Updater, WithoutConfigEveryVersionIsNewButNothingIsFetched) {
    // nullptr stands for a missing Config.xml; the others are empty, not XML, and XML without the
    // expected elements.
    for (const char* content : {static_cast<const char*>(nullptr), "", "<not xml", "<a><b/></a>"}) {
        SCOPED_TRACE(content ? content : "missing");
        Rig rig;
        const QString config = rig.dir.file(QStringLiteral("Config.xml"));
        QFile::remove(config);
        if (content) {
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Updater& updater = rig.load();
        EXPECT_EQ(updater.lines(), QStringList{kWelcome});
        EXPECT_TRUE(updater.localVersion().isEmpty());
        // No site is known: the check fails and no page can be opened.
        EXPECT_EQ(rig.run(), (QStringList{kWelcome, kChecking, kUpdateFailed, kDownloadManually}));
        EXPECT_TRUE(rig.desktop.requests.isEmpty());
        EXPECT_EQ(rig.answerRequests.load(), 0);
    }
}

TEST(Updater, AsksThroughTheProxyOfTheNetworkSettings) {
    // The "proxy" answers every request itself: an answer for an unreachable host shows the
    // request took it.
    fixtures::LoopbackServer proxy;
    std::atomic<int> requests{0};
    proxy.server().Get(R"(.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        // update.invalid is a reserved name that never resolves, so any answer the updater gets
        // can only have come through the proxy.
        res.set_content("3.0.0|http://update.invalid/setup", "text/html");
    });
    proxy.start();
    Rig rig;
    rig.configure("3.0.0", "http://update.invalid/", rig.publisher.key());
    const std::filesystem::path path = rig.dir.file(QStringLiteral("Config.xml")).toStdString();
    auto doc = base::XmlDocument::load(path);
    ASSERT_TRUE(doc);
    // The network settings are written on another element of the same Config.xml, after
    // configure() and before load() reads the file.
    doc->setAttribute(2, "ProxyEnable", "2");
    doc->setAttribute(2, "ProxyIp", "127.0.0.1");
    doc->setAttribute(2, "ProxyPort", std::to_string(proxy.port()));
    ASSERT_TRUE(doc->save(path));
    rig.load();
    EXPECT_EQ(rig.run().mid(3), (QStringList{QStringLiteral("最新版本：3.0.0"),
                                             QStringLiteral("您已经拥有最新版本，无需升级！")}));
    // Exactly one request goes through the proxy: the check, and no installer fetch, since 3.0.0
    // is not newer.
    EXPECT_EQ(requests.load(), 1);
}

TEST(Updater, ASecondPressWaitsForTheFirstAndALaterOneChecksAgain) {
    Rig rig;
    rig.answer = "3.0.0|" + rig.installerUrl;
    Updater& updater = rig.load();
    updater.start();
    // The second start() comes while the first is busy and must not add a second check.
    updater.start();
    EXPECT_TRUE(waitFor([&] { return !updater.busy(); }));
    EXPECT_EQ(updater.lines().count(kChecking), 1);
    EXPECT_EQ(rig.answerRequests.load(), 1);
    // Once the updater is idle, start() checks again.
    rig.run();
    EXPECT_EQ(updater.lines().count(kChecking), 2);
    EXPECT_EQ(rig.answerRequests.load(), 2);
}

TEST(UpdateWindow, ShowsTheUpgradeAndRunsTheInstaller) {
    Rig rig;
    rig.answer = "3.0.1|" + rig.installerUrl;
    Updater& updater = rig.make();
    updater::UpdateWindow window(updater);
    updater.load();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lyrafon在线升级程序"));
    EXPECT_EQ(window.size(), QSize(414, 273));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.startButton()->text(), QStringLiteral("开始升级"));
    EXPECT_EQ(window.quitButton()->text(), QStringLiteral("退出升级"));
    EXPECT_EQ(window.startButton()->objectName(), QStringLiteral("Button1"));
    EXPECT_EQ(window.lines()->objectName(), QStringLiteral("lb"));
    EXPECT_EQ(window.progressBar()->objectName(), QStringLiteral("jindutiao"));
    EXPECT_EQ(window.progressBar()->maximum(), 100);
    EXPECT_TRUE(window.manualLink()->text().contains(QStringLiteral("手动下载更新程序")));
    // After load() the list holds two lines: the welcome line first, then the local version line.
    ASSERT_EQ(window.lines()->count(), 2);
    EXPECT_EQ(window.lines()->item(0)->text(), kWelcome);

    window.startButton()->click();
    ASSERT_TRUE(waitFor([&] { return !updater.busy(); }));
    QStringList shown;
    for (int i = 0; i < window.lines()->count(); ++i)
        shown << window.lines()->item(i)->text();
    EXPECT_EQ(shown, updater.lines());
    const qint64 size = qint64(kInstaller.size());
    // Shows received/total in KB with integer division, so 2048 bytes would read "2KB/2KB".
    EXPECT_EQ(window.progressLabel()->text(), QStringLiteral("%1KB/%1KB").arg(size / 1024));
    // The bar's range changes from 100 to the byte size once the download's size is known.
    EXPECT_EQ(window.progressBar()->maximum(), size);
    EXPECT_EQ(window.progressBar()->value(), size);
    // The installer ran to a good end: the window closes, which ends the program.
    EXPECT_TRUE(rig.installerRan());
    EXPECT_FALSE(window.isVisible());
}

TEST(UpdateWindow, LinkOpensTheDownloadPageAndQuitCloses) {
    Rig rig;
    Updater& updater = rig.make();
    updater::UpdateWindow window(updater);
    updater.load();
    window.show();
    // Emitting the signal stands in for a click; the page opened is SiteBase followed by
    // download.php, not the emitted link string.
    emit window.manualLink()->linkActivated(QStringLiteral("download"));
    EXPECT_EQ(rig.opened(),
              QStringList{QStringLiteral("open ") + rig.site() + QStringLiteral("download.php")});
    window.quitButton()->click();
    EXPECT_FALSE(window.isVisible());
    // Quitting hands nothing to the desktop to start.
    EXPECT_TRUE(rig.started().isEmpty());
}

}  // namespace
}  // namespace tb::update
