#pragma once
// `OnlineInfo`: tells the service the user is online, every minute once logged in, and
// brings back the statistics and the message line of the status bar. Each exchange
// uses a client of its own, so a slow one never shares a client with the next.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Workers;
}

namespace tb::config {

struct UserAccount;

// Splits a presence answer at its first "|||" after trimming: statistics, message line.
// The answer is GBK; nullopt when it holds no "|||".
std::optional<std::pair<QString, QString>> splitPresence(const QByteArray& body);

class Presence : public QObject {
    Q_OBJECT
public:
    // `makeClient` gives a fresh client configured like `online_info_http` (its proxy
    // copied at the moment of the call); it is called on the UI thread, once per exchange.
    // `account` gives `UserName`, `ClientName` and `SessionKey` when an exchange starts.
    Presence(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, shell::Workers& workers,
             const UserAccount& account, QObject* parent = nullptr);
    ~Presence() override;

    // `ServiceBase`, ending with "/".
    void setServiceBase(const QString& base) { serviceBase_ = base; }

    // One exchange now, on a worker of its own.
    void exchange();
    // One exchange now and one every minute from then on (the `online_info` timer).
    void startTimer();
    bool timerActive() const { return timer_.isActive(); }

    // The presence request for the account fields as they are now.
    std::string requestUrl() const;

signals:
    // Fires when an answer held "|||": the status bar's statistics pane shows
    // `statistics`, its message pane `message`.
    void received(const QString& statistics, const QString& message);

private:
    using Link = shell::UiLink<Presence>;

    std::function<std::unique_ptr<ports::HttpClient>()> makeClient_;  // a fresh client per exchange
    shell::Workers& workers_;                                         // runs the exchanges
    const UserAccount& account_;                                      // the account fields
    QString serviceBase_;                                             // `ServiceBase`
    QTimer timer_;                // `online_info`: 60 000 ms, on from the first login
    std::shared_ptr<Link> link_;  // how workers reach this object while it lives
};

}  // namespace tb::config
