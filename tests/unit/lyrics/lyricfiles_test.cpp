/*
 * Tests where lyric files live and how their text is read. It covers the server address built from
 * an item number, the Mylrc folder under the download directory, and file names cleaned by
 * shell::safeFileName. It also covers the fallback name taken from the player's file, and the
 * refusal to save or load through a Mylrc that is a symbolic link. An empty download directory
 * yields empty paths and no save.
 */
#include "core/lyrics/lyricfiles.h"

#include "core/shell/filenames.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tb::lyrics {
namespace {

TEST(LyricFiles, LyricAddress) {
    // The folder part is the number divided by 1000: 123456 gives 123 and 999 gives 0.
    EXPECT_EQ(lyricAddress("http://h/", "123456"), QStringLiteral("http://h/lrc/123/123456.lrc"));
    EXPECT_EQ(lyricAddress("http://h/", "999"), QStringLiteral("http://h/lrc/0/999.lrc"));
    // Leading zeros are read as part of a number, so 0001234 gives folder 1, while the file name
    // keeps the zeros.
    EXPECT_EQ(lyricAddress("http://h/", "0001234"), QStringLiteral("http://h/lrc/1/0001234.lrc"));
    // A number holding a non-digit gives no address at all.
    EXPECT_FALSE(lyricAddress("http://h/", "12a"));
}

TEST(LyricFiles, NamesFromTheServiceStayInsideMylrc) {
    const std::filesystem::path folder = lyricFolder("/d");
    EXPECT_EQ(folder, std::filesystem::path("/d/Mylrc"));
    // Whatever the service name holds, the file must sit directly in Mylrc and never be named
    // "..", so path parts in a name cannot leave the folder.
    for (const char* hostile : {"../../x", "a/b", "..", ".", "", "/etc/passwd"}) {
        const std::filesystem::path file = lyricFile("/d", QString::fromUtf8(hostile));
        EXPECT_EQ(file.parent_path(), folder) << hostile;
        EXPECT_NE(file.filename(), "..") << hostile;
    }
    // Slashes become underscores and .lrc is appended.
    EXPECT_EQ(lyricFile("/d", "a/b").filename(), "a_b.lrc");
    EXPECT_EQ(shell::safeFileName(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(shell::safeFileName(QStringLiteral("x") + QChar(0) + QStringLiteral("y")),
              QStringLiteral("x_y"));
}

TEST(LyricFiles, FallbackIsThePlayersFileNameWithoutFolderAndExtension) {
    // Both backslash and slash count as folder separators, and only the last extension is removed
    // (a.b.wma gives a.b).
    EXPECT_EQ(fallbackFile("/d", R"(D:\Music\abc.mp3)"), std::filesystem::path("/d/Mylrc/abc.lrc"));
    EXPECT_EQ(fallbackFile("/d", "/home/u/My Music/a.b.wma"), std::filesystem::path("/d/Mylrc/a.b.lrc"));
}

TEST(LyricFiles, NoDownloadDirectoryMeansNoCache) {
    EXPECT_TRUE(lyricFile(QString(), QStringLiteral("a-b")).empty());
    EXPECT_TRUE(fallbackFile(QString(), QStringLiteral("/x/song.mp3")).empty());
    EXPECT_FALSE(saveLyricFile({}, "[00:01.00]x"));
    EXPECT_TRUE(lyricFolder(QString()).empty());
}

TEST(LyricFiles, AMylrcFolderThatIsALinkIsNeitherWrittenNorRead) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const QString downloadDir = dir.path() + QStringLiteral("/down");
    const fs::path elsewhere = fs::path(dir.path().toStdString()) / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(downloadDir.toStdString());
    const fs::path file = lyricFile(downloadDir, QStringLiteral("歌手-歌名"));
    // Mylrc itself becomes a link to another folder, so any write through it would show up in
    // elsewhere.
    fs::create_symlink(elsewhere, file.parent_path());
    EXPECT_FALSE(saveLyricFile(file, "[00:01.00]x"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // A file placed behind the link must still not be read.
    std::ofstream(elsewhere / file.filename()) << "[00:01.00]planted";
    EXPECT_FALSE(loadLyricFile(file));

    // A real folder is written and read as ever.
    fs::remove(file.parent_path());
    // fs::remove on the link deletes only the link, so a real folder can take its place.
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(saveLyricFile(file, "[00:01.00]x"));
    EXPECT_EQ(loadLyricFile(file), QStringList{"[00:01.00]x"});
}

// A trailing CR ends the last line without adding an empty one.
TEST(LyricFiles, LinesAreDecodedAndRepairedOnlyForParsing) {
    // GBK, doubled brackets, and any line end.
    EXPECT_EQ(lyricLines("[[00:01.00]]\xB8\xE8\r\n[00:02.00]b\n[00:03.00]c\r"),
              (QStringList{QStringLiteral("[00:01.00]歌"), "[00:02.00]b", "[00:03.00]c"}));
}

TEST(LyricFiles, RepairsDoubledBrackets) {
    EXPECT_EQ(repairBrackets("[[00:12.34]]Hello"), QStringLiteral("[00:12.34]Hello"));
    // Only one bracket is removed from each side, so [[[x]]] keeps [[x]].
    EXPECT_EQ(repairBrackets("[[[x]]]"), QStringLiteral("[[x]]"));
}

}  // namespace
}  // namespace tb::lyrics
