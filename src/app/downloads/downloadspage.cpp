/*
 * Creates the downloads page as a `ListPage` named `mts3`, captioned "下载", holding `download_lv`.
 */
#include "app/downloads/downloadspage.h"

namespace tb::gui {

DownloadsPage::DownloadsPage(QWidget* parent)
    : ListPage(QStringLiteral("mts3"), QStringLiteral("下载"), QStringLiteral("download_lv"), true, parent) {}

}  // namespace tb::gui
