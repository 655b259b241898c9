/*
 * Runs the credit check off the UI thread. start builds the request from the account as it is now
 * and hands it to a worker. The worker sends it, classifies the answer and passes the outcome back
 * through link_ to conclude, which raises the notices or emits enough. running_ allows one check
 * at a time, and busyChanged brackets each check: true on start, false just before finished. The
 * destructor cuts link_, the only way the worker's result reaches this object.
 */
#include "core/downloads/tallycheck.h"

#include "base/gbk.h"
#include "base/text.h"
#include "core/config/hosts.h"
#include "core/config/queryvalue.h"
#include "core/config/useraccount.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"

namespace tb::downloads {

// The script name is appended straight to serviceBase, so any separator in front of it must come
// from serviceBase. Name and key go through queryValue, and n is always 1.
std::string tallyUrl(const QString& serviceBase, const QString& userName, const QString& sessionKey) {
    return serviceBase.toStdString() + "check_tallies.php?net_name=" + config::queryValue(userName) +
           "&n=1&hash=" + config::queryValue(sessionKey);
}

TallyOutcome tallyOutcome(const ports::HttpResponse& response, QString* refusal) {
    if (!response.ok)
        return TallyOutcome::Failed;
    // Trimmed before the GBK decode, so "enough" followed by a line break still counts as enough.
    const QString answer = QString::fromStdString(base::fromGbk(std::string(base::trim(response.body))));
    if (answer == QStringLiteral("enough"))
        return TallyOutcome::Enough;
    // The refusal text is optional, and a null pointer only skips it.
    if (refusal)
        *refusal = answer;
    return TallyOutcome::Refused;
}

TallyCheck::TallyCheck(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices,
                       const config::Hosts& hosts, const config::UserAccount& account, QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      notices_(notices),
      hosts_(hosts),
      account_(account),
      link_(Link::to(this)) {}

TallyCheck::~TallyCheck() {
    link_->cut();
}

void TallyCheck::start() {
    if (running_)
        return;
    running_ = true;
    emit busyChanged(true);
    // The URL is built here on the UI thread, so the worker reads no host or account field. The
    // worker holds only a copy of the shared link, the client pointer and the URL string.
    workers_.start([link = link_, http = &http_,
                    url = tallyUrl(hosts_.serviceBase, account_.userName, account_.sessionKey)](
                       std::stop_token stop) { run(link, http, url, stop); });
}

void TallyCheck::run(const std::shared_ptr<Link>& link, ports::HttpClient* http, std::string url,
                     std::stop_token stop) {
    ports::HttpRequest request;
    request.url = std::move(url);
    // An answer past the limit is no answer: it would otherwise end up whole in a message box.
    request.maxBody = ports::kWholeAnswerLimit;
    const ports::HttpResponse response = http->send(request, stop);
    if (stop.stop_requested())
        return;  // the program is ending
    QString refusal;
    const TallyOutcome outcome = tallyOutcome(response, &refusal);
    // Outcome and text are captured by value, since this worker's locals end when run returns.
    link->handOver([outcome, refusal](TallyCheck& check) { check.conclude(outcome, refusal); });
}

void TallyCheck::conclude(TallyOutcome outcome, const QString& refusal) {
    switch (outcome) {
    case TallyOutcome::Enough: emit enough(); break;
    case TallyOutcome::Refused:
        notices_.setNoticeText(refusal);
        notices_.raise(shell::Notice::TalliesShort);
        break;
    case TallyOutcome::Failed: notices_.raise(shell::Notice::DownloadCheckFailed); break;
    }
    // Cleared before finished is emitted, so a handler of finished can call start again and it is
    // not ignored.
    running_ = false;
    emit busyChanged(false);
    emit finished(outcome);
}

}  // namespace tb::downloads
