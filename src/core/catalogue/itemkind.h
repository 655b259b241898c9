#pragma once
// The kinds of item the client plays and what each one means, in one table that the
// play report, the lyrics and the transport read. A new kind is a new enum value and a
// new row of the table.

#include <QStringView>

namespace tb::catalogue {

// `CurrentKind`.
enum class ItemKind : int {
    Song = 0,      // a song of the service or a file on this computer
    Station = 1,   // a radio station's live stream
    Magazine = 2,  // a music magazine (only reported; its songs play as songs)
};

// What a kind of item is.
struct ItemKindInfo {
    ItemKind kind;
    QStringView code;   // `CurrentKind` as the play report's "fenlei" sends it
    bool lyrics;        // its lyrics are looked up; otherwise the window shows its name
    bool liveStream;    // opened again when it drops; the lyric text names its page
    bool playsThrough;  // as a favourites row, the list goes on from it without a gap
};

// The row of `kind`.
const ItemKindInfo& itemKindInfo(ItemKind kind);

}  // namespace tb::catalogue
