#pragma once
// `SongEntry`: the string a playable row carries.
//   catalogue rows:          ID "|" Url
//   favourites, the service: id "vst://remotehost/" Url
//   favourites, local file:  "0000000" full path

#include "core/catalogue/itemkind.h"
#include "core/playback/mediasource.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tb::playback {

// Stands for `FileBase` inside stored favourites.
inline const QString kHostMarker = QStringLiteral("vst://remotehost/");
// The id of every local song.
inline const QString kLocalId = QStringLiteral("0000000");

// What the main window records about the item it plays.
struct CurrentItem {
    int sourceList = 0;  // `SourceList`: the section code of the list it came from
    QString entry;       // `CurrentEntry`
    QString songId;      // `CurrentSongId`; "0000000" for a local song
    catalogue::ItemKind kind = catalogue::ItemKind::Song;  // `CurrentKind`
    QByteArray url;      // `CurrentUrl`: the address or path handed to the player, as bytes
    QString nowPlaying;  // `NowPlaying`: singer "-" title, or "网络电台-" station
    QString title;       // the row's title or station name, for players outside
    QString singer;      // the row's singer; empty for a station
    QString album = {};  // the row's album, where its list has one
    // What `url` must be: a web address for the service's songs and stations, a file for a
    // local song.
    MediaSource source = MediaSource::Web;
};

// The cells of the row a play request starts.
struct PlayRow {
    QString entry;       // the row's `SongEntry`
    QString title;       // "歌曲名称", or the station's "电台名称"
    QString singer;      // "歌手名称"; empty for a station
    QString album = {};  // the album cell, where the list has one
};

// `PercentEncode` of the GBK form of a whole address. Bytes, not text: the encoding leaves
// 0x80 as it is, and no text form holds that byte alone.
QByteArray encodeAddress(const QString& address);

// The current item for playing `row` from list `sourceList` (1, 2, 4, 5 songs, 6 radio,
// 7 favourites); `fileBase` ends with "/". Keeps `sourceList` in the result.
CurrentItem itemForRow(int sourceList, const PlayRow& row, const QString& fileBase);

// The play report address, or nullopt for a local song (no report).
std::optional<QString> playReportUrl(const QString& serviceBase, const CurrentItem& item);

}  // namespace tb::playback
