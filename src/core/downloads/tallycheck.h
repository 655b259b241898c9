#pragma once
// The credit check before a direct download: asks the service whether the account may
// download ("check_tallies.php"). "enough" lets the caller add the task; any other answer
// is the service's refusal, shown by TalliesShort; no answer at all raises DownloadCheckFailed, whose
// Yes runs the check again. The main window is disabled while the check runs.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stop_token>
#include <string>

namespace tb::ports {
class HttpClient;
struct HttpResponse;
}  // namespace tb::ports
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell
namespace tb::config {
struct UserAccount;
struct Hosts;
}  // namespace tb::config

namespace tb::downloads {

// What the service answered.
enum class TallyOutcome {
    Enough,   // the account may download
    Refused,  // any other answer: the text says why
    Failed,   // no answer
};

// The request: name and key go as the login sends them (GBK; blanks, control bytes and
// "#" escaped, everything else raw).
std::string tallyUrl(const QString& serviceBase, const QString& userName, const QString& sessionKey);

// The outcome of an answer, and for a refusal its trimmed text (`refusal`).
TallyOutcome tallyOutcome(const ports::HttpResponse& response, QString* refusal);

class TallyCheck : public QObject {
    Q_OBJECT
public:
    // `http` is `tally_http`; `hosts` gives `ServiceBase`, `account` `UserName` and `SessionKey`.
    TallyCheck(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices,
               const config::Hosts& hosts, const config::UserAccount& account, QObject* parent = nullptr);
    ~TallyCheck() override;

    // Starts one check with the account as it is now; ignored while one runs.
    void start();
    bool running() const { return running_; }

signals:
    // Fires when the main window must take no input (true) and again when it may (false).
    void busyChanged(bool busy);
    // Fires when the service answered "enough": `AddDownloadTask` follows.
    void enough();
    // Fires after each check with its outcome, once notices and `enough` are done.
    void finished(tb::downloads::TallyOutcome outcome);

private:
    using Link = shell::UiLink<TallyCheck>;
    // The worker's steps; touches nothing of this object but through `link`.
    static void run(const std::shared_ptr<Link>& link, ports::HttpClient* http, std::string url,
                    std::stop_token stop);
    // The answer on the UI thread.
    void conclude(TallyOutcome outcome, const QString& refusal);

    ports::HttpClient& http_;             // `tally_http`
    shell::Workers& workers_;             // runs the check
    shell::Notices& notices_;             // TalliesShort, DownloadCheckFailed, `NoticeText`
    const config::Hosts& hosts_;          // `ServiceBase`
    const config::UserAccount& account_;  // the account fields
    bool running_ = false;                // a check is under way
    std::shared_ptr<Link> link_;          // how the worker reaches this object; cut when it goes
};

}  // namespace tb::downloads
