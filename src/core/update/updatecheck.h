#pragma once
// `update_check_thread`: once per login the client asks the site for the published
// version; when it is newer than the local one, UpdateAvailable is raised and the notice
// hands over to the updater. Every failure ends the check silently.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string_view>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell

namespace tb::update {

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    // `updateHttp` is `update_http`, set by the proxy settings like every named client.
    UpdateCheck(ports::HttpClient& updateHttp, shell::Workers& workers, shell::Notices& notices,
                QObject* parent = nullptr);
    ~UpdateCheck() override;

    // `SiteBase`, ending with "/", and the local version (`Version` of Config.xml).
    void setSiteBase(const QString& base) { siteBase_ = base; }
    void setLocalVersion(const QString& version) { localVersion_ = version; }
    // The version whose installation last failed (FailedInstall); the updater is not
    // started again for it.
    void setFailedVersion(const QString& version) { failedVersion_ = version; }
    // Whether a due update hands over to the updater (UpdateAvailable); otherwise it is
    // only announced. On by default.
    void setHandOver(bool on) { handOver_ = on; }

    // The installed version: `Version` of the Config.xml in the program folder `programDir`
    // (ending with "/"), the file the installer replaces; empty when it cannot be read.
    static QString installedVersion(const QString& programDir);

    // Starts the check on a worker.
    void start();

    // Whether an answer calls for the updater: a "|", a version part newer than
    // `localVersion` (isNewer) and not the one whose installation failed, and an installer
    // address the updater would fetch.
    static bool isDue(std::string_view body, const QString& localVersion, const QString& failedVersion = {});

signals:
    // Fires on the UI thread when a check has ended, due or not (for the tests' sake).
    void finished(bool due);
    // Fires on the UI thread when an update is due but not handed over for, with the
    // published version.
    void newerVersionAnnounced(const QString& version);

private:
    using Link = shell::UiLink<UpdateCheck>;

    ports::HttpClient& http_;     // `update_http`
    shell::Workers& workers_;     // runs the check
    shell::Notices& notices_;     // UpdateAvailable
    QString siteBase_;            // `SiteBase`
    QString localVersion_;        // `Version` of Config.xml
    QString failedVersion_;       // the version whose installation failed, or empty
    bool handOver_ = true;        // a due update raises UpdateAvailable
    std::shared_ptr<Link> link_;  // how the worker reaches this object while it lives
};

}  // namespace tb::update
