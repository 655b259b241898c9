/*
 * Keeps the current list behind a mutex with a counter of swaps; a caller reads generation(),
 * builds new entries, then replaceIf installs them only if no swap came between.
 */
#include "core/lyrics/timeline.h"

namespace tb::lyrics {

Timeline::Timeline()
    : list_(std::make_shared<const TimelineEntries>()) {}

std::shared_ptr<const TimelineEntries> Timeline::snapshot() const {
    std::lock_guard lock(mutex_);
    return list_;
}

std::uint64_t Timeline::replace(TimelineEntries entries) {
    auto list = std::make_shared<const TimelineEntries>(std::move(entries));
    std::lock_guard lock(mutex_);
    list_ = std::move(list);
    return ++generation_;
}

bool Timeline::replaceIf(std::uint64_t generation, TimelineEntries entries) {
    // The list is built before the lock, so a call that finds the generation moved on still pays
    // for the list and then drops it.
    auto list = std::make_shared<const TimelineEntries>(std::move(entries));
    std::lock_guard lock(mutex_);
    if (generation_ != generation)
        return false;
    list_ = std::move(list);
    ++generation_;
    return true;
}

std::uint64_t Timeline::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

}  // namespace tb::lyrics
