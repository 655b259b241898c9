/*
 * Builds the captions of a song's context menu from its title, singer and album, and from the id
 * at the front of its data string.
 */
#include "core/catalogue/listmenu.h"

#include "core/catalogue/section.h"

namespace tb::catalogue {

QString selectedSongId(const QString& data) {
    const qsizetype bar = data.indexOf(u'|');
    // The id is the text before the first "|": "123|x" gives "123", while a string with no "|"
    // gives an empty id.
    return bar < 0 ? QString() : data.left(bar);
}

QString selectedSongLabel(const QString& title, const QString& singer) {
    return title + u' ' + singer;
}

SongCaptions listMenuCaptions(int section, const QString& title, const QString& singer, const QString& album,
                              const QString& data) {
    // Only the Recommended section writes the album search without the colon after "搜索专辑".
    return songCaptions(title, singer, album, selectedSongId(data), section != Recommended);
}

SongCaptions songCaptions(const QString& title, const QString& singer, const QString& album,
                          const QString& songId, bool albumColon) {
    SongCaptions c;
    c.songLabel = selectedSongLabel(title, singer);
    c.songId = songId;
    c.singerSearch = QStringLiteral("搜索歌手:《") + singer + QStringLiteral("》的所有歌曲");
    c.albumSearch = (albumColon ? QStringLiteral("搜索专辑:《") : QStringLiteral("搜索专辑《")) + album +
                    QStringLiteral("》里的所有歌曲");
    c.directDownload = QStringLiteral("直接下载:《") + c.songLabel + QStringLiteral("》");
    c.freeDownload = QStringLiteral("免费下载:《") + c.songLabel + QStringLiteral("》");
    return c;
}

}  // namespace tb::catalogue
