#pragma once
// The captions and selection fields the song menus rewrite just before they open.

#include <QString>

namespace tb::catalogue {

// What opening a menu on a selected song sets.
struct SongCaptions {
    QString singerSearch;  // "搜索歌手:《" singer "》的所有歌曲"
    QString albumSearch;  // "搜索专辑:《" album "》里的所有歌曲" (no colon in the recommended list)
    QString directDownload;  // "直接下载:《" label "》"
    QString freeDownload;    // "免费下载:《" label "》"
    QString songId;          // `SelectedSongId`
    QString songLabel;       // `SelectedSongLabel`
};

// `SelectedSongId` of a catalogue row: its data string up to its first "|"; empty without one.
QString selectedSongId(const QString& data);

// `SelectedSongLabel`: the title, one blank, the singer.
QString selectedSongLabel(const QString& title, const QString& singer);

// The captions of `list_pm` for the selected row of song list `section` (1, 2, 4 or 5).
SongCaptions listMenuCaptions(int section, const QString& title, const QString& singer, const QString& album,
                              const QString& data);

// The captions for a song with `songId`, the colon after "搜索专辑" kept or left out.
SongCaptions songCaptions(const QString& title, const QString& singer, const QString& album,
                          const QString& songId, bool albumColon);

}  // namespace tb::catalogue
