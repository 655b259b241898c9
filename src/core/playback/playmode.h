#pragma once

namespace tb::playback {

// The play modes, by the numbers `Loop` in Config.xml stores.
enum class PlayMode : int {
    LoopList = 8,     // "循环当前收藏夹": the favourites list in order, round again
    ShuffleList = 9,  // "随机当前收藏夹": a random row of the favourites list
    RepeatOne = 10,   // "单曲循环": the player repeats the open item
};

}  // namespace tb::playback
