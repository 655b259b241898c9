/*
 * Checks how Skins lists the .skn files in a skins folder, reads their style sheets, and picks the
 * skin at startup or when the user chooses one. It works on a ConfigDocument loaded from a copy of
 * the shipped file. A skin's name is its file name up to the first dot. A file counts only if it
 * holds a whole, UTF-8 style sheet within the size limit. Names that could lead out of the folder
 * are refused. startupStep falls back to the default skin and writes it into the document without
 * saving. It also writes the default colours, but only when the file is missing. choose saves.
 */
#include "core/config/skins.h"
#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"

#include <gtest/gtest.h>
#include <QSet>
#include <QTemporaryDir>

namespace tb::config {
namespace {

class SkinsTest : public ::testing::Test {
protected:
    // Creates four files, three of them with the .skn suffix. notes.txt must not be listed, and
    // Two.dots.skn is listed as "Two".
    void SetUp() override {
        const auto skins = root() / "skins";
        std::filesystem::create_directories(skins);
        for (const char* name : {"月神传说.skn", "Blue.skn", "Two.dots.skn", "notes.txt"})
            ASSERT_TRUE(base::replaceFile(skins / name, "QWidget {}"));
        std::filesystem::copy_file(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml",
                                   root() / "Config.xml");
        ASSERT_TRUE(config.load(root() / "Config.xml"));
    }
    std::filesystem::path root() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
    config::ConfigDocument config;
};

// The order of names() is not relied on, so the list is sorted before comparing.
TEST_F(SkinsTest, ListsSkinFilesByNameUpToFirstDot) {
    QStringList names = Skins(root() / "skins").names();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Blue", "Two", "月神传说"}));
}

// "Gone" has no file. startupStep writes the default skin name and both of its colours from its
// SkinColours entry into the document, and returns an empty lyric style. The bytes on disk stay as
// they were.
TEST_F(SkinsTest, MissingSkinFallsBackToDefaultWithoutSaving) {
    config.write(config::Key::Skin, "Gone");
    config.write(config::Key::LyricStyle, "经典蓝调");
    config.write(config::Key::NormalColour, "clRed");
    const auto before = base::readFile(root() / "Config.xml");
    const StartupSkin s = Skins(root() / "skins").startupStep(config);
    EXPECT_EQ(s.skinName, QString("月神传说"));
    EXPECT_TRUE(s.lyricStyle.isEmpty());
    EXPECT_EQ(config.read(config::Key::Skin), QString("月神传说"));
    EXPECT_EQ(config.read(config::Key::NormalColour), QString("$00BCB6AB"));
    EXPECT_EQ(config.read(config::Key::CurrentColour), QString("$00C47F46"));
    EXPECT_EQ(base::readFile(root() / "Config.xml"), before);
}

// For a skin that is present, the configured lyric style passes through and no colour is returned,
// so the caller keeps its own colours.
TEST_F(SkinsTest, PresentSkinKeepsItsStyle) {
    config.write(config::Key::Skin, "Blue");
    config.write(config::Key::LyricStyle, "经典蓝调");
    const StartupSkin s = Skins(root() / "skins").startupStep(config);
    EXPECT_EQ(s.skinName, QString("Blue"));
    EXPECT_EQ(s.lyricStyle, QString("经典蓝调"));
    EXPECT_FALSE(s.normal.has_value());
}

// A skin with a colour entry sets look.normal from it and clears the style. For example, $00BCB6AB
// gives Colour(0xAB, 0xB6, 0xBC), reading the bytes from the low end. A skin without an entry
// leaves look as it was given.
TEST_F(SkinsTest, ChoosingSavesAndTakesTheSkinsColours) {
    LyricLook look{config::Colour(1, 2, 3), config::Colour(4, 5, 6), "经典蓝调"};
    Skins(root() / "skins").choose(config, "月神传说", look);
    EXPECT_EQ(look.normal, config::Colour(0xAB, 0xB6, 0xBC));
    EXPECT_TRUE(look.style.isEmpty());

    look = {config::Colour(1, 2, 3), config::Colour(4, 5, 6), "经典蓝调"};
    Skins(root() / "skins").choose(config, "Blue", look);  // no colour entry for it
    EXPECT_EQ(look.normal, config::Colour(1, 2, 3));
    EXPECT_EQ(look.style, QString("经典蓝调"));

    // Reloading from disk proves that choose saved, with the values from the second call.
    config::ConfigDocument saved;
    ASSERT_TRUE(saved.load(root() / "Config.xml"));
    EXPECT_EQ(saved.read(config::Key::Skin), QString("Blue"));
    EXPECT_EQ(saved.read(config::Key::NormalColour), config::Colour(1, 2, 3).text());
    EXPECT_EQ(saved.read(config::Key::LyricStyle), QString("经典蓝调"));
}

// Each crafted name fails isSkinName and has no files and no sheet. At startup it is treated like
// a missing skin, so the default name and colours overwrite the config. The names cover parent
// steps with either slash, an absolute path, a subfolder, the dot entries and a name that already
// has the suffix.
TEST_F(SkinsTest, ASkinNameFromConfigNeverLeadsOutOfTheSkinsFolder) {
    // Whole style sheets outside the folder, where a crafted name could reach them.
    ASSERT_TRUE(base::replaceFile(root() / "x.skn", "QWidget { color: red; }"));
    std::filesystem::create_directories(root() / "skins" / "sub");
    ASSERT_TRUE(base::replaceFile(root() / "skins" / "sub" / "inner.skn", "QWidget { color: red; }"));
    const Skins skins(root() / "skins");
    const QString outside = QString::fromStdString((root() / "x").string());
    for (const QString& name : {QString("../x"), QString("../../x"), outside, QString("sub/inner"),
                                QString("..\\x"), QString("."), QString(".."), QString("Blue.skn")}) {
        EXPECT_FALSE(Skins::isSkinName(name)) << name.toStdString();
        EXPECT_TRUE(skins.files(name).empty()) << name.toStdString();
        EXPECT_FALSE(skins.styleSheet(name).has_value()) << name.toStdString();
        config.write(config::Key::Skin, name);
        config.write(config::Key::NormalColour, "$00010203");
        const StartupSkin s = skins.startupStep(config);
        // As for a missing file: the default skin and its colours.
        EXPECT_EQ(s.skinName, QString("月神传说")) << name.toStdString();
        EXPECT_EQ(config.read(config::Key::Skin), QString("月神传说")) << name.toStdString();
        EXPECT_EQ(config.read(config::Key::NormalColour), QString("$00BCB6AB")) << name.toStdString();
    }
    // Config.xml cannot hold a NUL, a name handed in can.
    EXPECT_FALSE(Skins::isSkinName(QString("Blue") + QChar(0)));
    EXPECT_TRUE(skins.files(QString("Blue") + QChar(0)).empty());
    // A non-ASCII name is still a valid skin name.
    EXPECT_TRUE(Skins::isSkinName("蓝调"));
    EXPECT_FALSE(skins.names().contains("sub"));
}

// A sheet is usable only if it is non-blank UTF-8 with no NUL and has at least one rule. Every
// brace must be opened before it is closed and closed by the end, and every comment must be
// closed. Braces inside a comment do not count.
TEST(SkinSheets, OnlyWholeStyleSheetsAreUsable) {
    const struct {
        std::string bytes;
        bool usable;
    } table[] = {
        {"QWidget { color: red; }", true},
        {"/* a } in a comment */ QMenu { border: 1px solid #000; }", true},
        {"#a { } #b QLabel { color: #fff; }", true},
        {"", false},
        {"  \n\t", false},
        {"no rule at all", false},
        {"QWidget { color: red;", false},    // cut off
        {"QWidget } color: red; {", false},  // closed before opened
        {"QWidget { } /* open comment", false},
        {std::string("QWidget {}\0\x89PNG", 15), false},  // a picture under the name
        {"QWidget { color: \xff\xfe; }", false},          // not UTF-8
        {"{}\xf4", false},                                // a UTF-8 sequence cut off at the end
    };
    for (const auto& row : table)
        EXPECT_EQ(Skins::usableSheet(row.bytes).has_value(), row.usable) << row.bytes;
}

// A skin file that is present but unusable also brings the default skin. Unlike a missing file, it
// returns no colours and leaves the configured normal colour, current colour and lyric style
// alone.
TEST_F(SkinsTest, AnEmptyOrBrokenSkinFileFallsBackButKeepsTheLyricColours) {
    for (const char* bytes : {"", "QWidget {", "plain words", "QWidget { color: \xff; }"}) {
        ASSERT_TRUE(base::replaceFile(root() / "skins" / "Blue.skn", bytes));
        config.write(config::Key::Skin, "Blue");
        config.write(config::Key::NormalColour, "$00010203");
        config.write(config::Key::CurrentColour, "$00040506");
        config.write(config::Key::LyricStyle, "经典蓝调");
        const StartupSkin s = Skins(root() / "skins").startupStep(config);
        EXPECT_EQ(s.skinName, QString("月神传说")) << bytes;
        EXPECT_EQ(config.read(config::Key::Skin), QString("月神传说")) << bytes;
        EXPECT_FALSE(Skins(root() / "skins").styleSheet("Blue").has_value()) << bytes;
        // Only a missing file brings the default colours.
        EXPECT_FALSE(s.normal.has_value()) << bytes;
        EXPECT_FALSE(s.current.has_value()) << bytes;
        EXPECT_EQ(s.lyricStyle, QString("经典蓝调")) << bytes;
        EXPECT_EQ(config.read(config::Key::NormalColour), QString("$00010203")) << bytes;
        EXPECT_EQ(config.read(config::Key::CurrentColour), QString("$00040506")) << bytes;
        EXPECT_EQ(config.read(config::Key::LyricStyle), QString("经典蓝调")) << bytes;
    }
    // Too large for a style sheet, though whole.
    std::string big = "QWidget { color: red; }";
    // Adding kSheetLimit spaces makes the file longer than the limit while the sheet stays whole,
    // so only its size can reject it.
    big += std::string(Skins::kSheetLimit, ' ');
    ASSERT_TRUE(base::replaceFile(root() / "skins" / "Blue.skn", big));
    config.write(config::Key::Skin, "Blue");
    const StartupSkin s = Skins(root() / "skins").startupStep(config);
    EXPECT_EQ(s.skinName, QString("月神传说"));
    EXPECT_FALSE(s.normal.has_value());
    EXPECT_EQ(config.read(config::Key::NormalColour), QString("$00010203"));

    // A folder named like a skin is no skin.
    std::filesystem::create_directories(root() / "skins" / "Folder.skn");
    EXPECT_FALSE(Skins(root() / "skins").names().contains("Folder"));
}

// Files are grouped by their name up to the first dot, and each name is listed once. A usable
// name.skn serves the name. Otherwise a usable file with more dots does, so "Cut.v2.skn" stands in
// for the broken "Cut.skn". "Empty" has no usable file and is not listed.
TEST_F(SkinsTest, EveryListedSkinCanBeApplied) {
    const auto skins = root() / "skins";
    const struct {
        const char* file;
        const char* bytes;
        const char* listedAs;  // null: not in the menu
    } files[] = {
        {"蓝调.v2.skn", "QWidget { color: blue; }", "蓝调"},
        {"Blue.old.skn", "QWidget { color: navy; }", "Blue"},  // "Blue.skn" holds the skin
        {"Empty.skn", "", nullptr},
        {"Cut.skn", "QWidget {", nullptr},
        {"Cut.v2.skn", "QLabel { color: red; }", "Cut"},  // a whole sheet beside a broken one
    };
    for (const auto& f : files)
        ASSERT_TRUE(base::replaceFile(skins / f.file, f.bytes));
    const Skins folder(skins);
    const QStringList names = folder.names();
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "each name once";
    for (const QString& name : names)
        EXPECT_TRUE(folder.styleSheet(name).has_value()) << name.toStdString();
    for (const auto& f : files) {
        if (f.listedAs)
            EXPECT_TRUE(names.contains(QString::fromUtf8(f.listedAs))) << f.file;
    }
    EXPECT_FALSE(names.contains("Empty"));
    EXPECT_EQ(folder.styleSheet("蓝调"), QString("QWidget { color: blue; }"));
    EXPECT_EQ(folder.styleSheet("Blue"), QString("QWidget {}"));
    EXPECT_EQ(folder.styleSheet("Cut"), QString("QLabel { color: red; }"));

    // The two-dot skin survives a restart.
    config.write(config::Key::Skin, "蓝调");
    config.write(config::Key::NormalColour, "$00010203");
    // startupStep finds the two-dot file by its listed name and keeps the configured colour.
    const StartupSkin s = folder.startupStep(config);
    EXPECT_EQ(s.skinName, QString("蓝调"));
    EXPECT_EQ(config.read(config::Key::NormalColour), QString("$00010203"));
}

}  // namespace
}  // namespace tb::config
