#include "core/playback/songentry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tb::playback {
namespace {

const QString kFileBase = QStringLiteral("http://files.example/");
const QString kServiceBase = QStringLiteral("http://site.example/tonebrook3.0/");

TEST(SongEntry, TheThreeFormsBecomeTheirAddresses) {
    struct Case {
        int list;
        PlayRow row;
        QString songId;
        QByteArray url;
        QString kind, nowPlaying;
    };
    const Case cases[] = {
        {2,
         {"1234|abc/x.wma", "Title", "Singer"},
         "1234",
         "http://files.example/abc/x.wma",
         "0",
         "Singer-Title"},
        // Chinese goes out as %XX of its GBK bytes; "/" and ":" stay.
        {1,
         {"77|music/民歌/茉莉花.wav", "茉莉花", "歌手"},
         "77",
         "http://files.example/music/%C3%F1%B8%E8/%DC%D4%C0%F2%BB%A8.wav",
         "0",
         "歌手-茉莉花"},
        {5, {"5|a b#[1].mp3", "t", "s"}, "5", "http://files.example/a%20b%23%5B1%5D.mp3", "0", "s-t"},
        // 亐 is GBK 81 80: the encoding leaves 0x80 as it is, and so does the address.
        {2, {"6|亐.wav", "亐", "s"}, "6", QByteArray("http://files.example/%81\x80.wav"), "0", "s-亐"},
        // A station's address is complete: no file host in front.
        {6,
         {"9|http://radio.example/live", "民歌台", ""},
         "9",
         "http://radio.example/live",
         "1",
         "网络电台-民歌台"},
        {7,
         {"0000042vst://remotehost/music/x.wav", "T", "S", "A"},
         "0000042",
         "http://files.example/music/x.wav",
         "0",
         "S-T"},
        // Local files keep their path as it is, spaces and Chinese included.
        {7,
         {"0000000/home/u/My Music/歌.mp3", "歌", "我"},
         "0000000",
         "/home/u/My Music/歌.mp3",
         "0",
         "我-歌"},
        {7, {"0000000/home/u/vst/remote.mp3", "T", "S"}, "0000000", "/home/u/vst/remote.mp3", "0", "S-T"},
    };
    for (const auto& c : cases) {
        const CurrentItem item = itemForRow(c.list, c.row, kFileBase);
        EXPECT_EQ(item.sourceList, c.list);
        EXPECT_EQ(item.entry, c.row.entry);
        EXPECT_EQ(item.songId, c.songId) << c.row.entry.toStdString();
        EXPECT_EQ(item.url, c.url) << c.row.entry.toStdString();
        EXPECT_EQ(catalogue::itemKindInfo(item.kind).code.toString(), c.kind) << c.row.entry.toStdString();
        EXPECT_EQ(item.nowPlaying, c.nowPlaying) << c.row.entry.toStdString();
        // Title and singer apart, for players outside the program.
        EXPECT_EQ(item.title, c.row.title);
        EXPECT_EQ(item.singer, c.row.singer);
        EXPECT_EQ(item.album, c.row.album);
        // Only a local favourites row is a file; every other row is a web address.
        EXPECT_EQ(item.source, c.url.startsWith('/') ? MediaSource::LocalFile : MediaSource::Web);
    }
}

// What the player may open: web addresses for the service's rows, regular files by their
// absolute path for the user's own songs; nothing else of either.
TEST(MediaSource, OnlyWebAddressesAndLocalSongFilesMayOpen) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("歌 1.mp3"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray local = QFile::encodeName(song);
    const struct {
        QByteArray url;
        MediaSource source;
        bool open;
    } table[] = {
        {"http://files.example/a.wma", MediaSource::Web, true},
        {"HTTPS://files.example/a.wma", MediaSource::Web, true},
        {"http://", MediaSource::Web, false},
        {"av://lavfi:sine", MediaSource::Web, false},
        {"lavfi://sine", MediaSource::Web, false},
        {"edl://" + local, MediaSource::Web, false},
        {"memory://RIFF", MediaSource::Web, false},
        {"file://" + local, MediaSource::Web, false},
        {local, MediaSource::Web, false},
        {"", MediaSource::Web, false},
        {local, MediaSource::LocalFile, true},
        {"http://files.example/a.wma", MediaSource::LocalFile, false},
        {"file://" + local, MediaSource::LocalFile, false},
        {"歌 1.mp3", MediaSource::LocalFile, false},
        {QFile::encodeName(dir.path()), MediaSource::LocalFile, false},
        {"/dev/zero", MediaSource::LocalFile, false},
        {local + ".missing", MediaSource::LocalFile, false},
    };
    for (const auto& row : table)
        EXPECT_EQ(mayOpen(row.url, row.source), row.open) << row.url.toStdString();
}

TEST(SongEntry, PlayReportAddress) {
    CurrentItem song{2, "1234|x", "1234", catalogue::ItemKind::Song, "u", "n", "", ""};
    EXPECT_EQ(playReportUrl(kServiceBase, song), kServiceBase + "up_view.php?id=1234&fenlei=0");
    CurrentItem station{6, "9|x", "9", catalogue::ItemKind::Station, "u", "n", "", ""};
    EXPECT_EQ(playReportUrl(kServiceBase, station), kServiceBase + "up_view.php?id=9&fenlei=1");
    CurrentItem local{7, "0000000/x", "0000000", catalogue::ItemKind::Song, "/x", "n", "", ""};
    EXPECT_FALSE(playReportUrl(kServiceBase, local).has_value());
}

}  // namespace
}  // namespace tb::playback
