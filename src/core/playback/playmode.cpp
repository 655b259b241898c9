/*
 * Every query walks one constant three-row table whose order is the mode button's; the following
 * column chains LoopList to ShuffleList to RepeatOne and back.
 */
#include "core/playback/playmode.h"

#include <array>

namespace tb::playback {

namespace {

constexpr std::array kModes{
    PlayModeInfo{PlayMode::LoopList, u"循环当前收藏夹", ModeIcon::Round, NextRow::Following,
                 PlayMode::ShuffleList, u"Playlist", false},
    PlayModeInfo{PlayMode::ShuffleList, u"随机当前收藏夹", ModeIcon::Shuffle, NextRow::Random,
                 PlayMode::RepeatOne, u"Playlist", true},
    PlayModeInfo{PlayMode::RepeatOne, u"单曲循环", ModeIcon::One, NextRow::Stays, PlayMode::LoopList,
                 u"Track", false},
};

}  // namespace

std::span<const PlayModeInfo> playModes() {
    return kModes;
}

const PlayModeInfo& playModeInfo(PlayMode mode) {
    for (const PlayModeInfo& info : kModes)
        if (info.mode == mode)
            return info;
    // A value outside the table, such as one cast from an int, gets the first row, LoopList.
    return kModes.front();
}

std::optional<PlayMode> playModeOf(int number) {
    // E.g. 9 gives ShuffleList, while 7 gives nullopt.
    for (const PlayModeInfo& info : kModes)
        if (static_cast<int>(info.mode) == number)
            return info.mode;
    return std::nullopt;
}

std::optional<PlayMode> playModeFor(QStringView loop, bool shuffle) {
    // E.g. "Track" with shuffle on matches no row and gives nullopt.
    for (const PlayModeInfo& info : kModes)
        if (info.mprisLoop == loop && info.mprisShuffle == shuffle)
            return info.mode;
    return std::nullopt;
}

}  // namespace tb::playback
