#include "app/update/updatefeature.h"

#include "core/config/hosts.h"
#include "core/update/updatecheck.h"

namespace tb::gui {

UpdateFeature::UpdateFeature(ports::HttpClient* http, shell::Workers& workers, shell::Notices& notices,
                             const config::Hosts& hosts, UpdatePolicy policy)
    : hosts_(hosts),
      policy_(std::move(policy)) {
    if (http)
        check_ = std::make_unique<update::UpdateCheck>(*http, workers, notices);
}

UpdateFeature::~UpdateFeature() = default;

void UpdateFeature::checkAfterLogin() {
    if (!check_ || !(policy_.selfUpdating || policy_.announcesUpdates))
        return;
    check_->setHandOver(policy_.selfUpdating);
    // The version the installer wrote beside the program, not a copy of it taken at the
    // first start: a stale copy would hand over to the updater at every login.
    check_->setLocalVersion(update::UpdateCheck::installedVersion(policy_.programDir));
    check_->setProgramDir(policy_.programDir);
    check_->setSiteBase(hosts_.siteBase);
    check_->start();
}

}  // namespace tb::gui
