#pragma once

namespace tb::playback {

// The player's play states, by their long-standing numbers. An item that plays to its end
// reports MediaEnded and then Stopped.
enum class PlayState : int {
    Undefined = 0,
    Stopped = 1,
    Paused = 2,
    Playing = 3,
    ScanForward = 4,
    ScanReverse = 5,
    Buffering = 6,
    Waiting = 7,
    MediaEnded = 8,
    Transitioning = 9,
    Failed = 10,  // the item cannot be opened or broke off ("连接失败")
    Reconnecting = 11,
};

}  // namespace tb::playback
