#pragma once
// Where the drawing step puts the timeline: the sung line starts at the middle when its
// time is reached and rises by one line pitch until the next line's time.

#include "core/lyrics/timelineentry.h"

namespace tb::lyrics {

struct ScrollLayout {
    int k = 0;   // index of the first entry later than the position; the sung line is k - 1
    int cx = 0;  // horizontal centre of the lines (half a line pitch left of the middle)
    int cy = 0;  // top of the line at the middle
    int y0 = 0;  // top of entry 0
};

// The layout of `timeline` at `positionMs` for a frame of `width` × `height` and line
// pitch `lineHeight`. `timeline` is in time order.
ScrollLayout scrollLayout(const TimelineEntries& timeline, qint64 positionMs, int lineHeight, int width,
                          int height);

}  // namespace tb::lyrics
