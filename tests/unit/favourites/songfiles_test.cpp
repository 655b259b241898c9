// Which files count as songs, the rows they make and the order a folder scan finds them in.

#include "core/favourites/songfiles.h"

#include "base/files.h"
#include "core/favourites/listfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tb::favourites {
namespace {

namespace fs = std::filesystem;

// songSuffixIndex gives an ending's position in the order mp3, wma, flac, ogg, opus, m4a, or
// nothing. Only the last path component counts: "x.wma/y" has no song ending, while
// "folder.wma/z.mp3" is an mp3.
TEST(SongFiles, EndingsAreMatchedWhateverTheirLetterCase) {
    const struct {
        const char* name;
        std::optional<int> index;
    } cases[] = {
        {"a.mp3", 0}, {"a.MP3", 0},      {"b.Wma", 1},    {"c.flac", 2},
        {"d.OGG", 3}, {"e.opus", 4},     {"f.M4a", 5},    {"g.wav", {}},
        {"mp3", {}},  {"h.mp3.txt", {}}, {"x.wma/y", {}}, {"folder.wma/z.mp3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(songSuffixIndex(c.name), c.index) << c.name;
    // The two formats of old keep their place at the head of the dialog's filter.
    const QString filter = songFileFilter();
    EXPECT_TRUE(filter.startsWith("所有支持的文件格式(*.mp3,*.wma,"));
    EXPECT_LT(filter.indexOf("Mp3 歌曲文件"), filter.indexOf("Windows Media Audio File 歌曲文件"));
    EXPECT_LT(filter.indexOf("Windows Media Audio File 歌曲文件"), filter.indexOf("FLAC 歌曲文件"));
}

// Every entry of the dialog's filter whose label lists endings ("名称(*.a,*.b)") lists
// exactly the endings its patterns match, letter case aside.
TEST(SongFiles, TheFilterSaysWhatItMatches) {
    // Counts the entries whose label itself lists endings; exactly one such entry is expected.
    int labelled = 0;
    for (const QString& entry : songFileFilter().split(";;")) {
        // Each entry reads "label (patterns)". The last " (" is taken because the label's own
        // "(*.mp3,…)" has no blank before it.
        const qsizetype open = entry.lastIndexOf(" (");
        ASSERT_GT(open, 0) << entry.toStdString();
        const QString label = entry.left(open);
        // Skipping " (" and dropping the closing ")" leaves the blank-separated patterns. Lowering
        // their case merges "*.MP3" with "*.mp3" before duplicates are removed.
        QStringList patterns = entry.mid(open + 2).chopped(1).toLower().split(u' ');
        patterns.removeDuplicates();
        for (const QString& pattern : patterns)
            EXPECT_TRUE(songSuffixIndex(pattern.mid(1).prepend("x").toStdString())) << pattern.toStdString();
        const qsizetype listed = label.indexOf("(*.");
        if (listed < 0)
            continue;
        ++labelled;
        // From "名称(*.mp3,*.wma)" this takes "*.mp3,*.wma" and splits it at the commas. Both lists
        // are sorted so that only their contents are compared.
        QStringList said = label.mid(listed + 1).chopped(1).toLower().split(u',');
        said.sort();
        patterns.sort();
        EXPECT_EQ(said, patterns) << entry.toStdString();
    }
    EXPECT_EQ(labelled, 1);
    // Every song ending the scan takes can be picked from the first entry.
    for (const QString& suffix : songSuffixes())
        EXPECT_TRUE(songFileFilter().section(";;", 0, 0).contains(u'*' + suffix + u' '));
}

// Tags and file names are anyone's text: the row a file makes is saved as one line that
// reads back as that row, a local one, whatever the text holds.
TEST(SongFiles, EveryFileMakesOneRowThatReadsBack) {
    // Each case feeds the tags or the path with line breaks, bars, blanks or control characters,
    // which could split or shift a saved line.
    const struct {
        const char* path;
        ports::SongTags tags;
    } cases[] = {
        {"/m/a.mp3", {"x\r\n0000000|t|s|a|av://lavfi:sine\r\ny", "a|b", " al "}},
        {"/m/vst://remotehost/b.mp3", {"t", "s", "a"}},
        {"/m/line\nbreak|bar.mp3", {}},
        {"/m/tail.mp3 \r", {"\x01", "\t", ""}},
    };
    std::vector<Row> made;
    for (const auto& c : cases)
        made.push_back(rowForSongFile(c.path, c.tags));
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "local.Mls";
    ASSERT_TRUE(writeRows(file, made));
    const std::vector<Row> read = readRows(file);
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(read[i].cells, made[i].cells) << i;
        EXPECT_EQ(read[i].entry, made[i].entry) << i;
        EXPECT_EQ(read[i].cells.value(3), "本地硬盘") << i;
    }
    // "\r\n" becomes two blanks and "|" becomes "｜" in the cells. Only the album's surrounding
    // blanks are trimmed here.
    EXPECT_EQ(made[0].cells,
              (QStringList{"x  0000000｜t｜s｜a｜av://lavfi:sine  y", "a｜b", "al", "本地硬盘"}));
    // A path that looks like a service address still gets the local "0000000" id.
    EXPECT_EQ(made[1].entry, "0000000/m/vst://remotehost/b.mp3");
    EXPECT_EQ(made[2].cells.value(0), "line break｜bar");
    // The entry keeps its "|" while the line break becomes a blank.
    EXPECT_EQ(made[2].entry, "0000000/m/line break|bar.mp3");
    // The control character in the title becomes a blank. A singer of only a tab and an empty
    // album fall back to the unknown labels.
    EXPECT_EQ(made[3].cells, (QStringList{" ", "未知歌手", "未知专辑", "本地硬盘"}));
    // The trailing blank and "\r" of the path do not reach the entry.
    EXPECT_EQ(made[3].entry, "0000000/m/tail.mp3");
}

// Without a title, the file name minus its last ending is used, so "晴天.live.mp3" gives "晴天.live".
// Missing tags (nullopt) behave like empty ones.
TEST(SongFiles, RowsFallBackWhereTheTagIsSilent) {
    const fs::path path = "/home/u/音乐/晴天.live.mp3";
    const struct {
        std::optional<ports::SongTags> tags;
        QStringList cells;
    } cases[] = {
        {ports::SongTags{"晴天", "周杰伦", "叶惠美"}, {"晴天", "周杰伦", "叶惠美", "本地硬盘"}},
        {ports::SongTags{}, {"晴天.live", "未知歌手", "未知专辑", "本地硬盘"}},
        {ports::SongTags{"", "周杰伦", ""}, {"晴天.live", "周杰伦", "未知专辑", "本地硬盘"}},
        {std::nullopt, {"晴天.live", "未知歌手", "未知专辑", "本地硬盘"}},
    };
    for (const auto& c : cases) {
        const auto row = rowForSongFile(path, c.tags);
        EXPECT_EQ(row.cells, c.cells);
        EXPECT_EQ(row.entry, "0000000/home/u/音乐/晴天.live.mp3");
        EXPECT_EQ(row.icon, 0);
    }
}

// touch makes a one-byte file along with its folders. scanned reports paths relative to root, so
// expectations stay short.
class SongFolderTest : public ::testing::Test {
protected:
    void touch(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        ASSERT_TRUE(base::replaceFile(root / relative, "x"));
    }
    std::vector<std::string> scanned(const fs::path& from) const {
        std::vector<std::string> out;
        for (const fs::path& p : scanSongFolder(from))
            out.push_back(p.lexically_relative(root).string());
        return out;
    }

    QTemporaryDir dir;
    fs::path root{dir.path().toStdString()};
};

// The scan takes every mp3 of the tree depth-first, then every wma, then the rest. Within a
// folder, its own files come before its subfolders. A folder named "C.mp3" is not a song; its wma
// is.
TEST_F(SongFolderTest, AllMp3OfTheTreeBeforeAllWmaDepthFirst) {
    for (const char* f : {"b.wma", "a.mp3", "notes.txt", "z.MP3", "A/c.mp3", "A/d.Wma", "A/A1/e.mp3",
                          "A/A1/f.wma", "B/g.mp3", "B/h.flac", "B/i.wma", "C.mp3/j.wma", "k.m4a"})
        touch(f);
    fs::create_directories(root / "empty");
    EXPECT_EQ(scanned(root),
              (std::vector<std::string>{
                  "a.mp3", "z.MP3", "A/c.mp3", "A/A1/e.mp3", "B/g.mp3",        // every mp3
                  "b.wma", "A/d.Wma", "A/A1/f.wma", "B/i.wma", "C.mp3/j.wma",  // then every wma
                  "B/h.flac", "k.m4a",                                         // then the other formats
              }));
}

// The links lead back to the top, into A a second time, and nowhere. The tree must still be walked
// once, without repeats or an endless loop.
TEST_F(SongFolderTest, LinksAreFollowedButEveryRealFolderIsEnteredOnce) {
    touch("top.mp3");
    touch("A/a.mp3");
    touch("A/B/b.mp3");
    fs::create_directory_symlink(root, root / "A" / "B" / "loop");  // back to the top
    fs::create_directory_symlink(root / "A", root / "again");       // a second way into A
    fs::create_directory_symlink(root / "missing", root / "dangling");
    const auto found = scanned(root);
    EXPECT_EQ(found, (std::vector<std::string>{"top.mp3", "A/a.mp3", "A/B/b.mp3"}));
}

// A path that is missing, or that names a file rather than a folder, gives an empty scan.
TEST_F(SongFolderTest, AMissingFolderOrAFileGivesNothing) {
    touch("a.mp3");
    EXPECT_TRUE(scanned(root / "nowhere").empty());
    EXPECT_TRUE(scanned(root / "a.mp3").empty());
}

// Root ignores permission bits, so the closed folder would be read.
TEST_F(SongFolderTest, AFolderThatCannotBeReadIsSkipped) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    touch("a.mp3");
    touch("closed/b.mp3");
    touch("open/c.mp3");
    fs::permissions(root / "closed", fs::perms::none);
    const auto found = scanned(root);
    // Permissions are restored before the check so the temporary folder can be removed.
    fs::permissions(root / "closed", fs::perms::owner_all);
    EXPECT_EQ(found, (std::vector<std::string>{"a.mp3", "open/c.mp3"}));
}

// With the stop already requested, nothing is returned even though a.mp3 exists.
TEST_F(SongFolderTest, AStoppedScanEndsAtOnce) {
    touch("a.mp3");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(scanSongFolder(root, stop.get_token()).empty());
}

}  // namespace
}  // namespace tb::favourites
