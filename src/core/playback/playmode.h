#pragma once
// The play modes and what each one means, in one table that every part reads: the
// transport (its text, the player's own loop, how the list goes on, the mode button's
// order), the play panel's icon and MPRIS's LoopStatus and Shuffle. A new mode is a new
// enum value and a new row of the table.

#include <QStringView>

#include <optional>
#include <span>

namespace tb::playback {

// The play modes, by the numbers `Loop` in Config.xml stores.
enum class PlayMode : int {
    LoopList = 8,     // "循环当前收藏夹": the favourites list in order, round again
    ShuffleList = 9,  // "随机当前收藏夹": a random row of the favourites list
    RepeatOne = 10,   // "单曲循环": the player repeats the open item
};

// How the favourites list goes on after a song.
enum class NextRow {
    Following,  // the row below; the top row after the last
    Random,     // a row drawn at random, each once a round
    Stays,      // the player repeats the open item; the list does not move
};

// The picture of the mode button.
enum class ModeIcon {
    Round,    // an arrow going round
    Shuffle,  // two crossing paths
    One,      // an arrow going round a "1"
};

// What a play mode is.
struct PlayModeInfo {
    PlayMode mode;
    QStringView text;       // the button's hint and the status bar's text
    ModeIcon icon;          // the mode button's picture
    NextRow nextRow;        // how the list goes on after a song
    PlayMode following;     // the mode a press of the mode button goes to
    QStringView mprisLoop;  // MPRIS LoopStatus in this mode
    bool mprisShuffle;      // MPRIS Shuffle in this mode
};

// Every mode, in the mode button's order.
std::span<const PlayModeInfo> playModes();
// The row of `mode`.
const PlayModeInfo& playModeInfo(PlayMode mode);
// The mode stored as `number`, if it is one.
std::optional<PlayMode> playModeOf(int number);
// The first mode MPRIS would show as `loop` and `shuffle`, if any.
std::optional<PlayMode> playModeFor(QStringView loop, bool shuffle);

}  // namespace tb::playback
