#pragma once
// The downloads page (`mts3`, "下载"): the list of download tasks (`download_lv`). The
// downloads view gives the list its model, look and commands.

#include "app/widgets/listpage.h"

namespace tb::gui {

class DownloadsPage : public ListPage {
    Q_OBJECT
public:
    explicit DownloadsPage(QWidget* parent = nullptr);
};

}  // namespace tb::gui
