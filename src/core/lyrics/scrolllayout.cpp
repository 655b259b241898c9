#include "core/lyrics/scrolllayout.h"

#include "core/lyrics/timelineentry.h"

namespace tb::lyrics {

ScrollLayout scrollLayout(const QStringList& timeline, qint64 positionMs, int lineHeight, int width,
                          int height) {
    ScrollLayout s;
    const int h = lineHeight;
    s.cy = height / 2 - h / 2;
    s.cx = width / 2 - h / 2;
    const int n = int(timeline.size());
    s.k = n;
    for (int i = 0; i < n; ++i) {
        if (entryTime(timeline[i]) > positionMs) {
            s.k = i;
            break;
        }
    }
    if (s.k > 1 && s.k < n) {
        const qint64 previous = entryTime(timeline[s.k - 1]);
        const qint64 next = entryTime(timeline[s.k]);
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
