// The TagLib reader on tiny song files made here and now.

#include "platform/taglibtagreader.h"

#include "base/files.h"
#include "base/gbk.h"
#include "songfixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Tests the TagLib tag reader on song files made at run time. Untagged mp3s give empty fields,
// ID3v1 and Latin-1 ID3v2 tags holding GBK bytes give Chinese text, and Unicode mp3 and wma tags
// come through with the wma text trimmed. Damaged, empty or missing files must never throw. This
// PrintTo lets gtest print QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::favourites::test {
namespace {

namespace fs = std::filesystem;
using platform::TagLibTagReader;

class TagLibTagReaderTest : public ::testing::Test {
protected:
    // Each test gets an untagged mp3 that other files are built from.
    void SetUp() override { ASSERT_TRUE(encodeSong(plainMp3, {}, {}, {})) << "ffmpeg could not make an mp3"; }
    std::string bytesOf(const fs::path& path) const { return base::readFile(path).value(); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder / name;
        EXPECT_TRUE(base::replaceFile(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
    fs::path plainMp3 = folder / "plain.mp3";
    TagLibTagReader reader;
};

TEST_F(TagLibTagReaderTest, AnMp3WithoutATagGivesEmptyFields) {
    const auto tags = reader.read(plainMp3);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->title, "");
    EXPECT_EQ(tags->artist, "");
    EXPECT_EQ(tags->album, "");
}

// The GBK artist has a trailing space, and the read value comes back without it.
TEST_F(TagLibTagReaderTest, Id3v1InGbkReadsAsChinese) {
    const fs::path song =
        write("old.mp3", bytesOf(plainMp3) +
                             id3v1Tag(base::toGbk("晴天"), base::toGbk("周杰伦 "), base::toGbk("叶惠美")));
    const auto tags = reader.read(song);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->title, "晴天");
    EXPECT_EQ(tags->artist, "周杰伦");
    EXPECT_EQ(tags->album, "叶惠美");

    // A Western tag that is no GBK stays Latin-1.
    const fs::path western = write("west.mp3", bytesOf(plainMp3) + id3v1Tag("Caf\xE9", "Ren\xE9", "Nu\xEF"));
    const auto latin = reader.read(western);
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->title, "Café");
}

TEST_F(TagLibTagReaderTest, Id3v2LatinFramesHoldingGbkReadAsChinese) {
    // An ID3v2 tag sits at the start of the file, so it is put before the mp3 bytes. "Plain" is
    // ASCII and reads the same either way.
    const fs::path song = write(
        "v2.mp3", id3v2Latin1Tag(base::toGbk("七里香"), base::toGbk("周杰伦"), "Plain") + bytesOf(plainMp3));
    const auto tags = reader.read(song);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->title, "七里香");
    EXPECT_EQ(tags->artist, "周杰伦");
    EXPECT_EQ(tags->album, "Plain");
}

TEST_F(TagLibTagReaderTest, UnicodeTagsReadAsTagLibGivesThem) {
    const fs::path mp3 = folder / "new.mp3";
    ASSERT_TRUE(encodeSong(mp3, "稻香", "周杰伦", "魔杰座"));
    const auto fromMp3 = reader.read(mp3);
    ASSERT_TRUE(fromMp3);
    EXPECT_EQ(fromMp3->title, "稻香");
    EXPECT_EQ(fromMp3->artist, "周杰伦");
    EXPECT_EQ(fromMp3->album, "魔杰座");

    const fs::path wma = folder / "song.WMA";
    // The wma title has spaces on both sides, and the read value must come back without them.
    ASSERT_TRUE(encodeSong(wma, "  青花瓷 ", "周杰伦", "我很忙")) << "ffmpeg could not make a wma";
    const auto fromWma = reader.read(wma);
    ASSERT_TRUE(fromWma);
    EXPECT_EQ(fromWma->title, "青花瓷") << "content descriptions are trimmed";
    EXPECT_EQ(fromWma->artist, "周杰伦");
    EXPECT_EQ(fromWma->album, "我很忙");
}

TEST_F(TagLibTagReaderTest, BrokenAndMissingFilesNeverThrow) {
    const fs::path wma = folder / "good.wma";
    ASSERT_TRUE(encodeSong(wma, "t", "a", "b"));
    std::string damaged = bytesOf(wma);
    // Bytes 16 to 119 are overwritten with 0xA5. The limit also holds for a file shorter than 120
    // bytes.
    for (size_t i = 16; i < 120 && i < damaged.size(); ++i)
        damaged[i] = char(0xA5);
    const fs::path broken = write("broken.wma", damaged);
    const fs::path noise = write("noise.mp3", std::string(4096, char(0x5A)));
    const fs::path empty = write("empty.mp3", "");
    // "plain.txt" is never written, so it is a second missing path. Returning no value is allowed
    // here, and any value that is returned must have empty title and artist.
    for (const fs::path& path : {broken, noise, empty, folder / "missing.mp3", folder / "plain.txt"}) {
        const auto tags = reader.read(path);
        if (tags) {
            EXPECT_EQ(tags->title, "") << path;
            EXPECT_EQ(tags->artist, "") << path;
        }
    }
    // A missing file must give no value at all.
    EXPECT_FALSE(reader.read(folder / "missing.mp3"));
}

}  // namespace
}  // namespace tb::favourites::test
