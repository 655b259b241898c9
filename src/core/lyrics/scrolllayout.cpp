#include "core/lyrics/scrolllayout.h"

#include <algorithm>

namespace tb::lyrics {

ScrollLayout scrollLayout(const TimelineEntries& timeline, qint64 positionMs, int lineHeight, int width,
                          int height) {
    ScrollLayout s;
    const int h = lineHeight;
    s.cy = height / 2 - h / 2;
    s.cx = width / 2 - h / 2;
    const int n = int(timeline.size());
    // The timeline is in time order, so the first later entry is found without a scan:
    // a tick costs the same however long the lyrics are.
    const auto later =
        std::upper_bound(timeline.begin(), timeline.end(), positionMs,
                         [](qint64 position, const TimelineEntry& e) { return position < e.time; });
    s.k = int(later - timeline.begin());
    if (s.k > 1 && s.k < n) {
        const qint64 previous = timeline[s.k - 1].time;
        const qint64 next = timeline[s.k].time;
        // next > previous: entry k is the first later than the position, k - 1 is not.
        const qint64 rise = (positionMs - previous) * h / (next - previous);
        s.y0 = int(s.cy - rise - qint64(s.k - 1) * h);
    } else {
        // Before the second line and past the last one the picture stands still.
        s.y0 = s.cy - h;
    }
    return s;
}

}  // namespace tb::lyrics
