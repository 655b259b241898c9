#pragma once
// Which items of the download list's context menu `download_pm` can be chosen.

#include "core/downloads/downloadlistmodel.h"

#include <optional>

namespace tb::downloads {

// The enabled state of "开始下载" and "停止下载".
struct StartStopItems {
    bool start = false;  // `start_download`
    bool stop = false;   // `stop_download`
    bool operator==(const StartStopItems&) const = default;
};

// By the icon of the selected row; without a selected row (nullopt) the items keep their
// last state, so nullopt comes back.
std::optional<StartStopItems> startStopItems(std::optional<TaskState> selected);

}  // namespace tb::downloads
