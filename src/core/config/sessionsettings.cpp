/*
 * Plain setters that store the given text as is, without checking it.
 */
#include "core/config/sessionsettings.h"

namespace tb::config {

void SessionSettings::setPageSize(const QString& pageSize) {
    pageSize_ = pageSize;
}

void SessionSettings::setDownloadDir(const QString& dir) {
    downloadDir_ = dir;
}

}  // namespace tb::config
