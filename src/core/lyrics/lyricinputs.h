#pragma once
// What the lyric preparation reads of the play state; taken on the UI thread.

#include <QString>

namespace tb::lyrics {

struct LyricInputs {
    QString kind;        // `CurrentKind`: "0" song, "1" radio station, "2" magazine
    QString songId;      // `CurrentSongId`; "0000000" for a song file on this computer
    QString nowPlaying;  // `NowPlaying`, which is also the mini lyrics window's title
    QString url;         // `CurrentUrl`: the address or path handed to the player
    QString playerUrl;   // the player's current item, for the local song's fallback file
};

}  // namespace tb::lyrics
