#include "core/favourites/listfile.h"

#include "base/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::favourites {
namespace {

namespace fs = std::filesystem;

struct Expected {
    QString title, singer, album, source, entry;
};

void expectRow(const Row& row, const Expected& want) {
    ASSERT_EQ(row.cells.size(), 4);
    EXPECT_EQ(row.cells[0], want.title);
    EXPECT_EQ(row.cells[1], want.singer);
    EXPECT_EQ(row.cells[2], want.album);
    EXPECT_EQ(row.cells[3], want.source);
    EXPECT_EQ(row.entry, want.entry);
    EXPECT_EQ(row.icon, 0);
}

TEST(ListFile, EveryLineMakesARowWhateverItHolds) {
    struct Case {
        QString line;
        Expected row;
    };
    const Case cases[] = {
        {"123|歌|手|专辑|vst://remotehost/music/a.wav",
         {"歌", "手", "专辑", "Lyrafon", "123vst://remotehost/music/a.wav"}},
        {"0000000|歌|手|专辑|/home/u/My Music/歌.mp3",
         {"歌", "手", "专辑", "本地硬盘", "0000000/home/u/My Music/歌.mp3"}},
        // No "|" at all: every field but the rest is empty.
        {"just a line", {"", "", "", "Lyrafon", "just a line"}},
        // The rest is everything after the fourth "|".
        {"9|t|s|a|vst://remotehost/x|y|z", {"t", "s", "a", "Lyrafon", "9vst://remotehost/x|y|z"}},
        // Too few fields: what is missing is empty.
        {"1|t", {"", "", "", "Lyrafon", "1t"}},
        // Blanks and control characters around the line go; inside they stay.
        {" \t0000000| t |s|a|/m/a b.mp3 \x01", {" t ", "s", "a", "本地硬盘", "0000000/m/a b.mp3"}},
        {"", {"", "", "", "Lyrafon", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        expectRow(rowFromLine(c.line), c.row);
    }
}

TEST(ListFile, SavedLinesDropBarsAndTrimSingerAndAlbumOnly) {
    Row service{{" a|b ", " 歌手 ", "\t专|辑 ", "Lyrafon"}, "42vst://remotehost/music/x|y.wav", 1};
    EXPECT_EQ(lineFromRow(service), "42| ab |歌手|专辑|vst://remotehost/music/x|y.wav");
    Row local{{"t", "s", "a", "本地硬盘"}, "0000000/home/u/vst/a.mp3", 0};
    EXPECT_EQ(lineFromRow(local), "0000000|t|s|a|/home/u/vst/a.mp3");
}

TEST(ListFile, EveryLineReadComesBackAsItWas) {
    const QString lines[] = {
        "123|歌|手|专辑|vst://remotehost/music/a.wav",
        "0000000|歌|手|专辑|/home/u/My Music/歌.mp3",
        // A fifth field holding "|" before the marker: the id is what stood before the first "|".
        "7|t|s|a|x|vst://remotehost/u.wav",
        "7|t|s|a||vst://remotehost/u.wav",
        // Local ids of other lengths.
        "0000|t|s|a|/home/u/x.mp3",
        "000000000|t|s|a|/home/u/x.mp3",
        "|t|s|a|/p",
        // Blanks the save would trim, fields missing, no fields at all.
        "0000000|t| s | a |/p",
        "1|t",
        "just a line",
        "||||",
        "",
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const Row row = rowFromLine(line);
        EXPECT_EQ(lineFromRow(row), line);
        EXPECT_EQ(lineFromRow(rowFromLine(lineFromRow(row))), line);
    }
    // A row that no longer reads as its line is written from its cells.
    Row changed = rowFromLine("7|t|s|a|vst://remotehost/u.wav");
    changed.cells[1] = " 新 ";
    EXPECT_EQ(lineFromRow(changed), "7|t|新|a|vst://remotehost/u.wav");
}

// Ids the readers could not cut back where they stood: saved unchanged, and when only
// a cell changes the id and rest stay where the line had them (the entry alone would
// make some of them local files, or cut the song's address short).
TEST(ListFile, OddLinesKeepTheirIdWhenACellChanges) {
    struct Case {
        QString line;
        QString renamed;  // the line once the title reads "新"
    };
    const Case cases[] = {
        {"0000ome/u0|t\x1As|a|xhome/u/x.mp3", "0000ome\uFF0Fu0|新|a||xhome/u/x.mp3"},
        {"0000000/a|t|s|a|", "0000000\uFF0Fa|新|s|a|"},
        {"12:3|t|s|a|vst://remotehost/u.wav", "12\uFF1A3|新|s|a|vst://remotehost/u.wav"},
        {"0000|t|s|a|/home/u/x.mp3", "0000|新|s|a|/home/u/x.mp3"},
        {"7|t|s|a|x|vst://remotehost/u.wav", "7|新|s|a|x|vst://remotehost/u.wav"},
    };
    for (const Case& c : cases) {
        const QString& line = c.line;
        SCOPED_TRACE(line.toStdString());
        const Row row = rowFromLine(line);
        EXPECT_EQ(lineFromRow(row), line);
        const Row reread = rowFromLine(lineFromRow(row));
        EXPECT_EQ(reread.cells, row.cells);
        EXPECT_EQ(reread.entry, row.entry);

        Row renamed = row;
        renamed.cells[0] = "新";
        EXPECT_EQ(lineFromRow(renamed), c.renamed);
        const Row back = rowFromLine(lineFromRow(renamed));
        EXPECT_EQ(back.entry, row.entry);
        EXPECT_EQ(back.cells, renamed.cells);
    }
}

// Fuzz-found files whose lines changed on every save.
TEST(ListFile, FuzzFoundFilesSaveUnchanged) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (const char* name : {"field-shift.Mls", "field-shift-fuzzer-found.Mls", "short-local-id.Mls"}) {
        SCOPED_TRACE(name);
        const std::string original =
            base::readFile(fs::path(TONEBROOK_SOURCE_DIR) / "tests" / "fixtures" / name).value();
        const fs::path file = folder / name;
        ASSERT_TRUE(base::replaceFile(file, original));
        for (int save = 0; save < 3; ++save) {
            ASSERT_TRUE(writeRows(file, readRows(file)));
            EXPECT_EQ(base::readFile(file).value(), original) << "after save " << save + 1;
        }
    }
}

TEST(ListFile, WritesTheBottomRowFirstInGbkWithCrLf) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "x.Mls";
    const std::vector<Row> rows = {
        {{"上", "甲", "A", "Lyrafon"}, "1vst://remotehost/a.wav", 0},
        {{"下", "乙", "B", "本地硬盘"}, "0000000/m/b.wav", 0},
    };
    ASSERT_TRUE(writeRows(file, rows));
    // "下" CF C2, "乙" D2 D2, "上" C9 CF, "甲" BC D7 in GBK.
    EXPECT_EQ(base::readFile(file).value(),
              "0000000|\xCF\xC2|\xD2\xD2|B|/m/b.wav\r\n"
              "1|\xC9\xCF|\xBC\xD7|A|vst://remotehost/a.wav\r\n");
    const std::vector<Row> back = readRows(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].cells, rows[0].cells);
    EXPECT_EQ(back[1].entry, rows[1].entry);
}

TEST(ListFile, EmptyMissingAndUndecodableFiles) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    EXPECT_TRUE(readRows(folder / "missing.Mls").empty());
    ASSERT_TRUE(writeRows(folder / "empty.Mls", {}));
    EXPECT_EQ(base::readFile(folder / "empty.Mls").value(), "");
    EXPECT_TRUE(readRows(folder / "empty.Mls").empty());

    // Bytes that are no GBK still give their rows; the good lines read as usual.
    ASSERT_TRUE(
        base::replaceFile(folder / "bad.Mls", "1|\xFF\xFF|s|a|vst://remotehost/x\r\n0000000|t|s|a|/p\r\n"));
    const std::vector<Row> rows = readRows(folder / "bad.Mls");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].entry, "0000000/p");
    EXPECT_EQ(rows[1].cells[1], "s");
    EXPECT_EQ(rows[1].entry, "1vst://remotehost/x");
}

}  // namespace
}  // namespace tb::favourites
