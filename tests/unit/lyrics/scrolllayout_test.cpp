#include "core/lyrics/scrolllayout.h"
#include "core/lyrics/timelineentry.h"

#include <gtest/gtest.h>

namespace tb::lyrics {
namespace {

// Line pitch 20 in a 320 × 180 frame: cy = 90 - 10 = 80.
TEST(ScrollLayout, PositionOfEntryZero) {
    const TimelineEntries timeline{{1000, "a"}, {3000, "b"}, {5000, "c"}, endEntry()};
    const struct {
        qint64 position;
        int k;
        int y0;
    } cases[] = {
        {0, 0, 60},                              // before the first line: still, entry 1 at the middle
        {1000, 1, 60},                           // first line sung: still, entry 0 one line above the middle
        {2999, 1, 60},      {3000, 2, 60},       // second line reached: it starts at the middle
        {4000, 2, 50},                           // halfway: half a line pitch above the middle
        {5000, 3, 40},      {236700999, 3, 21},  // EndEntry keeps the last line rising to the end
        {236701000, 4, 60},                      // past EndEntry: still again
    };
    for (const auto& c : cases) {
        const ScrollLayout s = scrollLayout(timeline, c.position, 20, 320, 180);
        EXPECT_EQ(s.cy, 80);
        EXPECT_EQ(s.cx, 150);
        EXPECT_EQ(s.k, c.k) << c.position;
        EXPECT_EQ(s.y0, c.y0) << c.position;
    }
}

}  // namespace
}  // namespace tb::lyrics
