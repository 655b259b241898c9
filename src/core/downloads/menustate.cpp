/*
 * Maps the selected row's task state to the enabled start and stop items; no selected row gives
 * nullopt.
 */
#include "core/downloads/menustate.h"

namespace tb::downloads {

std::optional<StartStopItems> startStopItems(std::optional<TaskState> selected) {
    if (!selected)
        return std::nullopt;
    switch (*selected) {
    case TaskState::Finished: return StartStopItems{false, false};
    case TaskState::Transferring: return StartStopItems{false, true};
    case TaskState::Waiting: return StartStopItems{true, false};
    }
    // Reached only by a value outside the three listed states.
    return std::nullopt;
}

}  // namespace tb::downloads
