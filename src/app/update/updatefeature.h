#pragma once
// Checking for a newer version after each login, as one feature of the program: whether
// this copy hands over to `update` or only says what is out, and where it is installed.

#include <QString>

#include <memory>

namespace tb::config {
struct Hosts;
}
namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell
namespace tb::update {
class UpdateCheck;
}

namespace tb::gui {

// How this copy gets new versions.
struct UpdatePolicy {
    // Hands over to `update` beside it when a newer version is out.
    bool selfUpdating = true;
    // Without handing over, still checks and says in a popup that a newer version is out.
    bool announcesUpdates = false;
    // The program folder whose Config.xml holds the installed `Version` and where `update`
    // keeps its record of a failed installation.
    QString programDir;
};

class UpdateFeature {
public:
    // Without `http` no check is ever made.
    UpdateFeature(ports::HttpClient* http, shell::Workers& workers, shell::Notices& notices,
                  const config::Hosts& hosts, UpdatePolicy policy);
    ~UpdateFeature();

    // The check after a login; nothing when this copy neither updates nor announces.
    void checkAfterLogin();
    // The check, for tests; null without a client.
    update::UpdateCheck* check() const { return check_.get(); }

private:
    const config::Hosts& hosts_;                  // `SiteBase` as the login left it
    UpdatePolicy policy_;                         // how this copy gets new versions
    std::unique_ptr<update::UpdateCheck> check_;  // `update_check_thread`
};

}  // namespace tb::gui
