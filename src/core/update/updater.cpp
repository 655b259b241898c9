/*
 * Runs the updater's steps on the UI thread and hands the network and installer work to workers.
 * load() reads Config.xml. start() fetches the answer on a worker, whose result returns through
 * link_ to answerArrived() or fetchFailed(). A newer version leads to download(), where one worker
 * writes the installer, fetches its signature, verifies it, starts the installer and waits for it,
 * handing each outcome back. busy_ is set by start() and cleared by whichever path ends the run:
 * up to date, failed check, failed download or install, or success.
 */
#include "core/update/updater.h"

#include "base/signature.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/proxy.h"
#include "core/config/values.h"
#include "core/ports/desktop.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"
#include "core/update/failedinstall.h"
#include "core/update/installerfile.h"
#include "core/update/installerleftovers.h"
#include "core/update/updateanswer.h"
#include "core/update/versionorder.h"

#include <QFile>

#include <filesystem>
#include <optional>
#include <tuple>

namespace tb::update {
namespace {

const QString kWelcome = QStringLiteral("欢迎使用Lyrafon在线升级程序！");
const QString kLocalVersion = QStringLiteral("本地版本：");
const QString kChecking = QStringLiteral("开始检查新版本...请稍候...");
const QString kLatestVersion = QStringLiteral("最新版本：");
const QString kCheckFailed = QStringLiteral("检查最新版本失败！");
const QString kNewVersion = QStringLiteral("发现新版本，开始升级...");
const QString kUpToDate = QStringLiteral("您已经拥有最新版本，无需升级！");
const QString kDownloaded = QStringLiteral("最新版本下载成功！");
const QString kDownloadFailed = QStringLiteral("连接服务器出错，下载失败！");
const QString kTryManually = QStringLiteral("请尝试手动下载更新程序...");
const QString kUpdateFailed = QStringLiteral("连接服务器出错，更新失败！");
const QString kDownloadManually = QStringLiteral("请手动下载最新版本...");
const QString kInstalling = QStringLiteral("正在安装新版本...请稍候...");
const QString kInstallerFailed = QStringLiteral("安装程序出错（退出码 %1），升级失败！");
const QString kInstallerKilled = QStringLiteral("安装程序被中止（信号 %1），升级失败！");
const QString kInstallerLost = QStringLiteral("安装程序无法运行，升级失败！");
const QString kOldVersionKept = QStringLiteral("原有版本保持不变。");

// The most bytes of a signature answer read; a right one has exactly 64.
constexpr int64_t kSignatureLimit = 4096;

// Adds the "/" that later paths are joined to: "site" becomes "site/", and "site/" stays as it is.
// An empty text stays empty, so an empty siteBase_ still marks a missing Config.xml.
QString withSlash(QString url) {
    if (!url.isEmpty() && !url.endsWith(u'/'))
        url += u'/';
    return url;
}

}  // namespace

Updater::Updater(ports::HttpClient& http, shell::Workers& workers, ports::Desktop& desktop,
                 const QString& appDir, QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      desktop_(desktop),
      appDir_(withSlash(appDir)),
      link_(Link::to(this)) {}

Updater::~Updater() {
    link_->cut();
}

// Whole kilobytes by integer division: 1536 of 4096 bytes shows "1KB/4KB". An unannounced total of
// -1 shows as 0KB.
QString Updater::progressText(int64_t received, int64_t total) {
    return QStringLiteral("%1KB/%2KB").arg(received / 1024).arg(total / 1024);
}

void Updater::load() {
    addLine(kWelcome);
    // An installer killed earlier, with this program, left its files here.
    removeInstallerLeftovers(QFile::encodeName(appDir_).toStdString());
    config::ConfigDocument config;
    // A missing or unreadable file returns here, after the welcome line, and leaves siteBase_
    // empty, so start() fails at once.
    if (!config.load(std::filesystem::path((appDir_ + QStringLiteral("Config.xml")).toStdString())))
        return;
    localVersion_ = config.read(config::Key::Version);
    siteBase_ = withSlash(config.read(config::Key::SiteBase));
    publisherKey_ = config.read(config::Key::PublisherKey);
    // The network settings hold for the updater's transfers as for the client's.
    config::ProxySettings proxy({&http_}, nullptr);
    const int mode = config::proxyMode(config.read(config::Key::ProxyMode));
    const QString ip = config.read(config::Key::ProxyAddress);
    // Mode 2 is applied only with an address that isValidIp accepts; otherwise applyMode is not
    // called at all.
    if (mode != 2 || config::isValidIp(ip))
        proxy.applyMode(mode, ip, config::proxyPort(config.read(config::Key::ProxyPort)),
                        config::desktopProxy());
    addLine(kLocalVersion + localVersion_);
}

void Updater::start() {
    // A second press while a fetch, download or install runs is ignored until an ending path
    // clears busy_.
    if (busy_)
        return;
    setBusy(true);
    addLine(kChecking);
    // Without Config.xml there is no site to ask.
    if (siteBase_.isEmpty()) {
        fetchFailed();
        return;
    }
    ports::HttpClient* http = &http_;
    const std::string url = siteBase_.toStdString() + "update.htm";
    // The worker gets copies of the URL and the client pointer rather than this, and reaches the
    // Updater only through the shared link.
    workers_.start([link = link_, http, url](std::stop_token stop) {
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = kAnswerLimit;
        const ports::HttpResponse response = http->send(request, stop);
        // A stopped transfer hands nothing back, so neither answerArrived() nor fetchFailed()
        // runs.
        if (stop.stop_requested())
            return;
        const bool ok = response.ok;
        link->handOver([ok, body = response.body](Updater& updater) {
            if (ok)
                updater.answerArrived(body);
            else
                updater.fetchFailed();
        });
    });
}

void Updater::openDownloadPage() {
    if (!siteBase_.isEmpty())
        desktop_.openAddress(siteBase_ + QStringLiteral("download.php"));
}

void Updater::addLine(const QString& line) {
    lines_.append(line);
    emit lineAdded(line);
}

void Updater::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit busyChanged(busy);
}

void Updater::answerArrived(const std::string& body) {
    // Keeps the version and the address for download() and the FailedInstall records, then takes
    // one of three ends. For local "3.0": "3.0.1" downloads and stays busy, "3" or "2.9" is up to
    // date, and "" or "3.x" fails the check.
    const UpdateAnswer answer = UpdateAnswer::parse(body);
    latestVersion_ = answer.version;
    installerUrl_ = answer.installerUrl;
    addLine(kLatestVersion + latestVersion_);
    // Only a newer version is installed: an older one, even signed, would take fixes away.
    if (latestVersion_.isEmpty() || !isVersion(latestVersion_)) {
        addLine(kCheckFailed);
    } else if (isNewer(latestVersion_, localVersion_)) {
        addLine(kNewVersion);
        download();
        return;
    } else {
        addLine(kUpToDate);
    }
    setBusy(false);
}

// Ends a run whose answer never came: two lines, the download page when a site is known, and busy
// cleared; no FailedInstall record is written.
void Updater::fetchFailed() {
    addLine(kUpdateFailed);
    addLine(kDownloadManually);
    openDownloadPage();
    setBusy(false);
}

void Updater::downloadFailed() {
    // Perhaps a passing fault: the client hands over once more at the next login, and
    // after that only tells the user.
    FailedInstall::downloadFailed(appDir_, latestVersion_);
    addLine(kDownloadFailed);
    addLine(kTryManually);
    setBusy(false);
}

void Updater::installFailed(const QString& why) {
    // The client would otherwise hand over for this version at every login; where even
    // that record cannot be written, the next login asks again, which is all it can do.
    std::ignore = FailedInstall::installerFailed(appDir_, latestVersion_);
    addLine(why);
    addLine(kOldVersionKept);
    addLine(kTryManually);
    setBusy(false);
}

void Updater::download() {
    // Only an http or https address is fetched; a file: or other address never is.
    if (!isInstallerAddress(installerUrl_)) {
        downloadFailed();
        return;
    }
    // The worker reads only these copies; it touches members only inside handed-over calls.
    ports::HttpClient* http = &http_;
    const std::string url = installerUrl_.toStdString();
    const std::string finalPath = QFile::encodeName(appDir_ + QLatin1String(kInstallerName)).toStdString();
    const std::string dir = QFile::encodeName(appDir_).toStdString();
    const std::string version = latestVersion_.toStdString();
    // nullopt when PublisherKey does not decode. The download still runs, but nothing can verify,
    // so the file is discarded.
    const std::optional<std::string> key = base::publicKeyFromBase64(publisherKey_.toStdString());
    workers_.start([link = link_, http, url, finalPath, dir, version, key](std::stop_token stop) {
        // A fresh name of its own in the program folder, owner-only and without the run bit.
        InstallerFile part(dir, kInstallerName);
        if (!part.open()) {
            link->handOver([](Updater& updater) { updater.downloadFailed(); });
            return;
        }
        // These are shared by reference with the callbacks below. shown starts at -1 so that the
        // first progress call, even at 0 bytes, is handed over.
        int64_t received = 0;
        int64_t shown = -1;
        bool written = true;
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = kInstallerLimit;
        // The sink returns the result of the write, and written keeps that result for the
        // completeness check.
        request.sink = [&](const char* data, size_t size) {
            written = part.write(data, size);
            received += int64_t(size);
            return written;
        };
        // Hands over only when the count has moved since the last report, so repeated calls do not
        // queue UI work. The callback returns false once a stop is requested.
        request.progress = [&](int64_t, int64_t expected) {
            if (received != shown) {
                shown = received;
                link->handOver([received = received, expected](Updater& updater) {
                    emit updater.progressChanged(received, expected);
                });
            }
            return !stop.stop_requested();
        };
        const ports::HttpResponse response = http->send(request, stop);
        if (stop.stop_requested())
            return;
        // Complete means every announced byte arrived, and no more.
        const bool complete = response.ok && written && part.finishWriting() &&
                              (response.contentLength < 0 || received == response.contentLength);
        link->handOver([received, total = response.contentLength](Updater& updater) {
            emit updater.progressChanged(received, total);
        });
        if (!complete) {
            part.discard();
            link->handOver([](Updater& updater) { updater.downloadFailed(); });
            return;
        }
        link->handOver([](Updater& updater) { updater.addLine(kDownloaded); });

        ports::HttpRequest sigRequest;
        sigRequest.url = url + ".sig";
        sigRequest.maxBody = kSignatureLimit;
        const ports::HttpResponse sig = http->send(sigRequest, stop);
        if (stop.stop_requested())
            return;
        // verified stays false when the signature fetch fails, when the key did not decode, or
        // when the file cannot be read back; each of these ends as a failed download.
        bool verified = false;
        if (sig.ok && key) {
            // The bytes read back through the descriptor that will run them.
            if (const auto bytes = part.contents())
                verified = base::verifySignature(base::installerMessage(version, *bytes), sig.body, *key);
        }
        // The run bit only now, on verified bytes.
        if (!verified || !part.keepAs(finalPath)) {
            // Nothing unverified stays behind.
            part.discard();
            link->handOver([](Updater& updater) { updater.downloadFailed(); });
            return;
        }
        // A negative pid means the installer did not start. That is reported through
        // installFailed(), not as a failed download.
        const pid_t child = part.start();
        if (child < 0) {
            link->handOver([](Updater& updater) { updater.installFailed(kInstallerLost); });
            return;
        }
        link->handOver([](Updater& updater) {
            emit updater.installerStarted();
            updater.addLine(kInstalling);
        });
        // Blocks this worker until the installer ends or a stop is requested; a stop returns
        // without reporting and without clearing leftovers.
        const InstallerFile::Outcome outcome = InstallerFile::wait(child, stop);
        if (stop.stop_requested())
            return;
        // A killed installer could not tidy up after itself.
        removeInstallerLeftovers(dir);
        // Success clears the FailedInstall record and emits installed() after busy is cleared. An
        // exit code or a signal number goes into the failure line; any other outcome counts as an
        // installer that could not run.
        link->handOver([outcome](Updater& updater) {
            using Kind = InstallerFile::Outcome::Kind;
            if (outcome.succeeded()) {
                FailedInstall::clear(updater.appDir_);
                updater.setBusy(false);
                emit updater.installed();
            } else if (outcome.kind == Kind::Exited) {
                updater.installFailed(kInstallerFailed.arg(outcome.code));
            } else if (outcome.kind == Kind::Killed) {
                updater.installFailed(kInstallerKilled.arg(outcome.code));
            } else {
                updater.installFailed(kInstallerLost);
            }
        });
    });
}

}  // namespace tb::update
