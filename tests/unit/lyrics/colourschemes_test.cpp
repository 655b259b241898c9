/*
 * Checks how a list of colour scheme names is split, and how choosing a scheme changes both the
 * look held in memory and the config file on disk. The fixture copies the shipped Config.xml into
 * a temporary folder and loads it. It then adds a "Broken" lyric style that chooseScheme cannot
 * read as a colour pair. Each test reads the file back through a fresh ConfigDocument to see what
 * chooseScheme stored.
 */
#include "core/lyrics/colourschemes.h"
#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/skins.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace tb::lyrics {
namespace {

TEST(ColourSchemes, SplitsNamesLikeACommaList) {
    EXPECT_EQ(splitSchemeNames("经典蓝调,夜空金黄,清新翠绿"),
              (QStringList{"经典蓝调", "夜空金黄", "清新翠绿"}));
    // Blanks around a name are trimmed, and a space inside an unquoted field also separates (b c
    // gives b and c). Empty fields are dropped. Quotes keep their spaces, and a doubled quote
    // yields one quote character.
    EXPECT_EQ(splitSchemeNames(" a , b c,\"d e\",,\"f\"\"g\" "), (QStringList{"a", "b", "c", "d e", "f\"g"}));
    EXPECT_TRUE(splitSchemeNames("").isEmpty());
}

class SchemeChoice : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::path(dir.path().toStdString()) / "Config.xml";
        std::filesystem::copy_file(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", path);
        ASSERT_TRUE(config.load(path));
        // Gives the second test a stored scheme whose value cannot be read as a Normal and Current
        // pair.
        config.write(config::LyricStyles, "Broken", "$00112233");
    }
    // What the file on disk says now.
    QString saved(const char* name) {
        config::ConfigDocument reread;
        EXPECT_TRUE(reread.load(path));
        return reread.read(config::LyricColours, name);
    }
    QTemporaryDir dir;
    std::filesystem::path path;
    config::ConfigDocument config;
};

TEST_F(SchemeChoice, WritesNormalCurrentAndStyle) {
    config::LyricLook look;
    EXPECT_TRUE(chooseScheme(config, "夜空金黄", look));
    EXPECT_EQ(look.normal, config::Colour(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(look.current, config::Colour(0xFF, 0xD7, 0x00));
    EXPECT_EQ(saved("Normal"), QStringLiteral("clSilver"));
    // The stored form writes the bytes as blue, green, red: the colour FF D7 00 becomes $0000D7FF.
    EXPECT_EQ(saved("Current"), QStringLiteral("$0000D7FF"));
    EXPECT_EQ(saved("Style"), QStringLiteral("夜空金黄"));
}

TEST_F(SchemeChoice, AnUnreadablePairKeepsTheColoursButTakesTheName) {
    config::LyricLook look{config::Colour(1, 2, 3), config::Colour(4, 5, 6), ""};
    // "Missing" has no entry at all. In both cases chooseScheme returns false and the look is left
    // unchanged, yet the name is still stored as Style, and Normal on disk matches the kept
    // colour.
    for (const char* name : {"Broken", "Missing"}) {
        EXPECT_FALSE(chooseScheme(config, name, look));
        EXPECT_EQ(look.normal, config::Colour(1, 2, 3));
        EXPECT_EQ(saved("Style"), QString(name));
        EXPECT_EQ(saved("Normal"), config::Colour(1, 2, 3).text());
    }
}

}  // namespace
}  // namespace tb::lyrics
