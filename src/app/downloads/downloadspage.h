#pragma once
// The downloads page (`mts3`, "下载"): the list of download tasks (`download_lv`). A
// placeholder until the downloads are built here.

#include "app/widgets/listpage.h"

namespace tb::gui {

class DownloadsPage : public ListPage {
    Q_OBJECT
public:
    explicit DownloadsPage(QWidget* parent = nullptr);
};

}  // namespace tb::gui
