#pragma once
// `testnetThread`: the button "测试" fetches the service's test page through the typed
// proxy. Only `login_http` gets that proxy; it keeps it until the next login command
// sets every client by the mode again.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stop_token>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell

namespace tb::config {

class ConnectionTest : public QObject {
    Q_OBJECT
public:
    // `loginHttp` is `login_http`; ConnectionTestAnswer shows the answer,
    // ConnectionTestFailed a failure.
    ConnectionTest(ports::HttpClient& loginHttp, shell::Workers& workers, shell::Notices& notices,
                   QObject* parent = nullptr);
    ~ConnectionTest() override;

    // `ServiceBase`, ending with "/".
    void setServiceBase(const QString& base) { serviceBase_ = base; }

    // Starts the test worker through the proxy `ip`:`port`, which the caller has checked.
    void start(const QString& ip, int port);

signals:
    // Fires when the dialog's status label `note` must show `text`.
    void noteChanged(const QString& text);
    // Fires when the whole login dialog must be disabled (false) or enabled again (true).
    void dialogEnabled(bool enabled);

private:
    using Link = shell::UiLink<ConnectionTest>;

    ports::HttpClient& http_;     // `login_http`
    shell::Workers& workers_;     // runs the test worker
    shell::Notices& notices_;     // the test's two notices, `TestAnswer`
    QString serviceBase_;         // `ServiceBase`
    std::shared_ptr<Link> link_;  // how the worker reaches this object while it lives
};

}  // namespace tb::config
