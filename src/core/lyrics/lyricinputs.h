#pragma once
// What the lyric preparation reads of the play state; taken on the UI thread.

#include "core/catalogue/itemkind.h"

#include <QString>

namespace tb::lyrics {

struct LyricInputs {
    catalogue::ItemKind kind = catalogue::ItemKind::Song;  // `CurrentKind`
    QString songId;      // `CurrentSongId`; "0000000" for a song file on this computer
    QString nowPlaying;  // `NowPlaying`, which is also the mini lyrics window's title
    QString url;         // `CurrentUrl`: the address or path handed to the player
    QString playerUrl;   // the player's current item, for the local song's fallback file
};

}  // namespace tb::lyrics
