#include "core/update/updatecheck.h"

#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "core/update/failedinstall.h"
#include "core/update/updateanswer.h"
#include "core/update/versionorder.h"

#include <QFile>

namespace tb::update {

UpdateCheck::UpdateCheck(ports::HttpClient& updateHttp, shell::Workers& workers, shell::Notices& notices,
                         QObject* parent)
    : QObject(parent),
      http_(updateHttp),
      workers_(workers),
      notices_(notices),
      link_(Link::to(this)) {}

UpdateCheck::~UpdateCheck() {
    link_->cut();
}

QString UpdateCheck::installedVersion(const QString& programDir) {
    config::ConfigDocument config;
    if (!config.load(std::filesystem::path(
            QFile::encodeName(programDir + QStringLiteral("Config.xml")).toStdString())))
        return {};
    return config.read(config::Key::Version);
}

bool UpdateCheck::isDue(std::string_view body, const QString& localVersion) {
    const UpdateAnswer answer = UpdateAnswer::parse(body);
    // An address the updater would refuse would only end the client at every login.
    return answer.hasBar && isNewer(answer.version, localVersion) && isInstallerAddress(answer.installerUrl);
}

void UpdateCheck::start() {
    ports::HttpClient* http = &http_;
    shell::Notices* notices = &notices_;
    const std::string url = siteBase_.toStdString() + "update.htm";
    workers_.start([link = link_, http, notices, url, local = localVersion_, programDir = programDir_,
                    handOver = handOver_](std::stop_token stop) {
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = kAnswerLimit;
        const ports::HttpResponse response = http->send(request, stop);
        if (stop.stop_requested())
            return;
        const bool due = response.ok && isDue(response.body, local);
        const QString version = due ? UpdateAnswer::parse(response.body).version : QString();
        bool handsOver = false;
        bool announces = due && !handOver;
        if (due && handOver) {
            // What `update` could not do before is not tried again at every login: the
            // user hears of it once instead. A record that cannot be read hands over for
            // nothing.
            const FailedInstall::Record record =
                programDir.isEmpty() ? FailedInstall::Record() : FailedInstall::read(programDir);
            handsOver = record.handsOverFor(version);
            announces = !handsOver && !record.toldOf(version);
            if (announces)
                FailedInstall::told(programDir, version);
        }
        if (handsOver)
            notices->raise(shell::Notice::UpdateAvailable);
        if (announces) {
            // A copy that cannot update itself, or whose updater could not, says what is
            // out and runs on.
            notices->tell(
                shell::Notice::NewerVersionOut, QStringLiteral("自动检查更新"),
                QStringLiteral("侦测到服务器有更新版本发布：%1，请手动下载最新版本。").arg(version));
        }
        link->handOver([handsOver, announces, version](UpdateCheck& check) {
            if (announces)
                emit check.newerVersionAnnounced(version);
            emit check.finished(handsOver || announces);
        });
    });
}

}  // namespace tb::update
