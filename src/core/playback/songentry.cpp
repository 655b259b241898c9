/*
 * Builds the current item from a list row by reading its SongEntry according to the list, and
 * forms the play report address from the item's id and kind.
 */
#include "core/playback/songentry.h"

#include "base/percentencode.h"

#include "core/catalogue/section.h"

#include <QFile>

namespace tb::playback {

QByteArray encodeAddress(const QString& address) {
    return QByteArray::fromStdString(base::percentEncodeText(address.toStdString()));
}

CurrentItem itemForRow(int sourceList, const PlayRow& row, const QString& fileBase) {
    CurrentItem item;
    item.sourceList = sourceList;
    item.entry = row.entry;
    item.nowPlaying = row.singer + u'-' + row.title;
    item.title = row.title;
    item.singer = row.singer;
    item.album = row.album;
    const int bar = row.entry.indexOf(u'|');
    // The entry is split at the first '|'; with none, id is empty and rest is the whole entry,
    // since mid(0) keeps it all.
    const QString id = bar < 0 ? QString() : row.entry.left(bar);
    const QString rest = row.entry.mid(bar + 1);
    switch (sourceList) {
    case catalogue::Radio:
        item.songId = id;
        item.url = encodeAddress(rest);
        item.nowPlaying = QStringLiteral("网络电台-") + row.title;
        item.kind = catalogue::ItemKind::Station;
        break;
    case catalogue::Favourites: {
        const int marker = row.entry.indexOf(kHostMarker);
        if (marker >= 0) {
            item.songId = row.entry.left(marker);
            item.url = encodeAddress(fileBase + row.entry.mid(marker + kHostMarker.size()));
        } else {
            item.songId = kLocalId;
            // Anything without the marker is taken as local: as many leading characters as
            // kLocalId has are dropped, and the rest is encoded as a file name.
            item.url = QFile::encodeName(row.entry.mid(kLocalId.size()));
            item.source = MediaSource::LocalFile;
        }
        break;
    }
    default:
        item.songId = id;
        item.url = encodeAddress(fileBase + rest);
        break;
    }
    return item;
}

std::optional<QString> playReportUrl(const QString& serviceBase, const CurrentItem& item) {
    if (item.songId == kLocalId)
        return std::nullopt;
    return serviceBase + QStringLiteral("up_view.php?id=") + item.songId + QStringLiteral("&fenlei=") +
           catalogue::itemKindInfo(item.kind).code.toString();
}

}  // namespace tb::playback
