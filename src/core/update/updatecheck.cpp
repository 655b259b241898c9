#include "core/update/updatecheck.h"

#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "core/update/updateanswer.h"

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

bool UpdateCheck::isDue(std::string_view body, const QString& localVersion) {
    const UpdateAnswer answer = UpdateAnswer::parse(body);
    // An address the updater would refuse would only end the client at every login.
    return answer.hasBar && !answer.version.isEmpty() && answer.version != localVersion &&
           isInstallerAddress(answer.installerUrl);
}

void UpdateCheck::start() {
    ports::HttpClient* http = &http_;
    shell::Notices* notices = &notices_;
    const std::string url = siteBase_.toStdString() + "update.htm";
    workers_.start([link = link_, http, notices, url, local = localVersion_](std::stop_token stop) {
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = kAnswerLimit;
        const ports::HttpResponse response = http->send(request, stop);
        if (stop.stop_requested())
            return;
        const bool due = response.ok && isDue(response.body, local);
        if (due)
            notices->raise(shell::Notice::UpdateAvailable);
        link->handOver([due](UpdateCheck& check) { emit check.finished(due); });
    });
}

}  // namespace tb::update
