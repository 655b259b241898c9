#pragma once
// `update_check_thread`: once per login the client asks the site for the published
// version; when it is newer than the local one, UpdateAvailable is raised and the notice
// hands over to the updater, unless `update` already failed at that version
// (FailedInstall): then the user is told once instead. Every failure ends the check
// silently.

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
    // The program folder (ending with "/"), where `update` records what it could not do
    // (FailedInstall): the updater is not started again for that, the user is told once.
    void setProgramDir(const QString& dir) { programDir_ = dir; }
    // Whether a due update hands over to the updater (UpdateAvailable); otherwise it is
    // only announced. On by default.
    void setHandOver(bool on) { handOver_ = on; }

    // The installed version: `Version` of the Config.xml in the program folder `programDir`
    // (ending with "/"), the file the installer replaces; empty when it cannot be read.
    static QString installedVersion(const QString& programDir);

    // Starts the check on a worker.
    void start();

    // Whether an answer tells of an update: a "|", a version part newer than `localVersion`
    // (isNewer), and an installer address the updater would fetch.
    static bool isDue(std::string_view body, const QString& localVersion);

signals:
    // Fires on the UI thread when a check has ended: `due` when it handed over or announced
    // a newer version (for the tests' sake).
    void finished(bool due);
    // Fires on the UI thread when a newer version is out but not handed over for, with the
    // published version: a copy that cannot update itself, at every login; one whose
    // updater failed for that version, once.
    void newerVersionAnnounced(const QString& version);

private:
    using Link = shell::UiLink<UpdateCheck>;

    ports::HttpClient& http_;     // `update_http`
    shell::Workers& workers_;     // runs the check
    shell::Notices& notices_;     // UpdateAvailable, NewerVersionOut
    QString siteBase_;            // `SiteBase`
    QString localVersion_;        // `Version` of Config.xml
    QString programDir_;          // where `update` keeps FailedInstall
    bool handOver_ = true;        // a due update raises UpdateAvailable
    std::shared_ptr<Link> link_;  // how the worker reaches this object while it lives
};

}  // namespace tb::update
