#include "core/playback/playmode.h"

#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tb::playback {
namespace {

// The mode button goes through every mode once and comes back; each stored number reads
// as its mode; MPRIS can tell every mode apart and set each one back.
TEST(PlayModeTable, EveryModeIsReachedAndToldApart) {
    const auto modes = playModes();
    ASSERT_FALSE(modes.empty());
    std::set<PlayMode> visited;
    PlayMode mode = modes.front().mode;
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_TRUE(visited.insert(mode).second);
        mode = playModeInfo(mode).following;
    }
    EXPECT_EQ(mode, modes.front().mode);
    EXPECT_EQ(visited.size(), modes.size());

    std::set<std::pair<QString, bool>> shown;
    for (const PlayModeInfo& info : modes) {
        SCOPED_TRACE(static_cast<int>(info.mode));
        EXPECT_EQ(playModeOf(static_cast<int>(info.mode)), info.mode);
        EXPECT_EQ(&playModeInfo(info.mode), &info);
        EXPECT_FALSE(info.text.isEmpty());
        EXPECT_TRUE(shown.emplace(info.mprisLoop.toString(), info.mprisShuffle).second);
        EXPECT_EQ(playModeFor(info.mprisLoop, info.mprisShuffle), info.mode);
    }
    for (const int stored : {0, 7, 11, -8})
        EXPECT_EQ(playModeOf(stored), std::nullopt);
}

}  // namespace
}  // namespace tb::playback
