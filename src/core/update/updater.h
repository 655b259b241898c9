#pragma once
// The `update` program without its window: reads the local version and the hosts from
// Config.xml, asks the site for the published version, downloads the installer beside
// itself and runs it only once its publisher's signature checks out.
//
// The installer travels under a temporary name without the run bit (InstallerFile). The
// publisher signs the version it installs together with the installer: the detached
// signature at the installer address + ".sig" covers the version text, a NUL byte and the
// installer's bytes (base::installerMessage), and must verify against `PublisherKey`. Only
// then is the file made executable, named "setup" and run, through the descriptor it was
// verified by; `update` waits for it and reports how it ended. A version that is not newer
// than the local one is never installed. Anything else is deleted and never started. What
// failed is recorded (FailedInstall): an installer that ran and failed, or a download or
// signature that failed, so the client does not hand over for it at every login.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace tb::ports {
class Desktop;
class HttpClient;
}  // namespace tb::ports
namespace tb::shell {
class Workers;
}

namespace tb::update {

// The most bytes of an installer accepted; a larger answer fails the download.
inline constexpr int64_t kInstallerLimit = int64_t(512) << 20;
// The name the verified installer gets in the program folder.
inline constexpr char kInstallerName[] = "setup";

class Updater : public QObject {
    Q_OBJECT
public:
    // `http` makes both transfers; `desktop` opens the download page and starts the
    // installer; `appDir` (ending with "/") holds Config.xml and receives the installer.
    Updater(ports::HttpClient& http, shell::Workers& workers, ports::Desktop& desktop, const QString& appDir,
            QObject* parent = nullptr);
    ~Updater() override;

    // Window creation: reads Config.xml (version, hosts, publisher key, proxy) and adds the
    // first lines. A missing or unreadable file leaves the local version empty and its line out.
    void load();
    // "开始升级": fetches "update.htm" and, when a new version is out, the installer.
    // Does nothing while a transfer runs.
    void start();
    // "手动下载更新程序": the site's download page in the browser.
    void openDownloadPage();

    // The lines of `lb` so far.
    QStringList lines() const { return lines_; }
    QString localVersion() const { return localVersion_; }
    QString latestVersion() const { return latestVersion_; }
    QString installerUrl() const { return installerUrl_; }
    // Whether a fetch or download runs.
    bool busy() const { return busy_; }

    // `l` during a download: "received KB/total KB", whole kilobytes.
    static QString progressText(int64_t received, int64_t total);

signals:
    // Fires when a line is added to `lb`.
    void lineAdded(const QString& line);
    // Fires after each received block of the installer, with the bytes so far and the
    // announced total (-1 when none was announced).
    void progressChanged(qint64 received, qint64 total);
    // Fires when a transfer begins (true) and when everything it led to has ended (false).
    void busyChanged(bool busy);
    // Fires once the verified installer has been started; `update` waits for it to end.
    void installerStarted();
    // Fires when the installer has ended successfully: the program ends now.
    void installed();

private:
    using Link = shell::UiLink<Updater>;

    void addLine(const QString& line);
    void setBusy(bool busy);
    void answerArrived(const std::string& body);
    void fetchFailed();
    void download();
    void downloadFailed();
    void installFailed(const QString& why);

    ports::HttpClient& http_;     // both transfers, Accept "*/*", no cache
    shell::Workers& workers_;     // runs the transfers
    ports::Desktop& desktop_;     // the browser and the installer's start
    QString appDir_;              // `AppDir`, ending with "/"
    QString siteBase_;            // `SiteBase`, ending with "/"; empty without Config.xml
    QString publisherKey_;        // `PublisherKey`, Base64 of the Ed25519 public key
    QString localVersion_;        // `LocalVersion`
    QString latestVersion_;       // `LatestVersion`
    QString installerUrl_;        // `InstallerUrl`
    QStringList lines_;           // what `lb` shows
    bool busy_ = false;           // a transfer runs
    std::shared_ptr<Link> link_;  // how the workers reach this object while it lives
};

}  // namespace tb::update
