#pragma once
// `LyricTimeline`, shared by the UI thread, the fetch workers and the drawing step. It is
// never changed in place: a new list is built aside and swapped in whole under the lock,
// so a reader holds either the old or the new complete list.

#include "core/lyrics/timelineentry.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace tb::lyrics {

class Timeline {
public:
    Timeline();

    // The list as it stands; stays valid and unchanged however the timeline moves on.
    std::shared_ptr<const TimelineEntries> snapshot() const;

    // Swaps in `entries`; returns the timeline's new generation.
    std::uint64_t replace(TimelineEntries entries);

    // Swaps in `entries` only while the generation is still `generation`, that is when
    // nothing replaced the list since; false otherwise.
    bool replaceIf(std::uint64_t generation, TimelineEntries entries);

    // Counts every replace.
    std::uint64_t generation() const;

private:
    mutable std::mutex mutex_;                     // guards both members
    std::shared_ptr<const TimelineEntries> list_;  // the current list
    std::uint64_t generation_ = 0;                 // bumped by every swap
};

}  // namespace tb::lyrics
