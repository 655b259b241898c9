// The rule for names typed for new lists, and the check of names that reach a file name.

#include "core/favourites/listname.h"

#include <gtest/gtest.h>

namespace tb::favourites {
namespace {

TEST(ListName, TheNineCharactersAreRefusedAnywhereInTheName) {
    for (const QString c : {"*", ".", "/", ":", "<", ">", "?", "\\", "|"}) {
        for (const QString& name : {c, "摇滚" + c, c + "摇滚", "a" + c + "b"}) {
            EXPECT_TRUE(hasForbiddenByte(name)) << name.toStdString();
            EXPECT_EQ(checkNewName({}, name), NameProblem::Forbidden) << name.toStdString();
        }
    }
}

TEST(ListName, ByteWiseTestCatchesChineseCharactersEndingIn5COr7C) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"乗", true},                                 // GBK 81 5C
        {"俓车", true},                               // GBK 82 5C
        {"億万", true},                               // GBK 83 7C
        {"我的亅", true},                             // GBK 81 7C
        {"我的歌", false},      {"\"引号\"", false},  // the double quote is allowed
        {"Rock & Roll", false}, {"a-b_c (1)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasForbiddenByte(c.name), c.refused) << c.name;
        EXPECT_EQ(checkNewName({}, c.name), c.refused ? NameProblem::Forbidden : NameProblem::None) << c.name;
    }
}

TEST(ListName, NamesThatWouldNotReadBackAreRefused) {
    const QString unfit[] = {
        QChar(0xFEFF) + QString("摇滚"),     // a byte-order mark
        QString("摇") + QChar(0x200B),       // a zero-width space
        QString("a") + QChar(0x200E) + "b",  // a direction mark
        "a\tb",
        "a\nb",
        "\r",
        QString("x") + QChar(0),
        QString("a") + QChar(0x2028),  // a line separator
        QString("a") + QChar(0xE000),  // private use
        QString("a") + QChar(0x0085),  // a C1 control
    };
    for (const QString& name : unfit) {
        EXPECT_TRUE(hasUnfitCharacter(name)) << name.toStdString();
        EXPECT_EQ(checkNewName({}, name), NameProblem::Forbidden) << name.toStdString();
        EXPECT_EQ(safeListName(name), "默认收藏夹") << name.toStdString();
    }
    for (const QString name : {"摇滚", "Rock & Roll", "a b", "全角　空格", "\"x\"", "😀"}) {
        EXPECT_FALSE(hasUnfitCharacter(name)) << name.toStdString();
        EXPECT_EQ(checkNewName({}, name), NameProblem::None) << name.toStdString();
    }
}

TEST(ListName, DuplicatesIgnoreLetterCaseAndComeFirst) {
    const QStringList names{"默认收藏夹", "Rock", "老歌"};
    EXPECT_EQ(checkNewName(names, "rock"), NameProblem::Duplicate);
    EXPECT_EQ(checkNewName(names, "ROCK"), NameProblem::Duplicate);
    EXPECT_EQ(checkNewName(names, "老歌"), NameProblem::Duplicate);
    EXPECT_EQ(checkNewName(names, "Rock2"), NameProblem::None);
    EXPECT_TRUE(containsName(names, "rOcK"));
    // A listed name is a duplicate before it is anything else.
    EXPECT_EQ(checkNewName({"a.b"}, "A.B"), NameProblem::Duplicate);
}

TEST(ListName, ANameTooLongForAFileIsRefusedOnItsOwn) {
    const QString twoHundred(200, QChar(0x6B4C));  // 歌 × 200: 600 bytes as a file name
    EXPECT_FALSE(hasForbiddenByte(twoHundred));
    EXPECT_EQ(checkNewName({}, twoHundred), NameProblem::TooLong);
    EXPECT_EQ(checkNewName({}, QString(60, QChar(0x6B4C))), NameProblem::None);
    // Up to the longest name whose ".Mls" file fits in 255 bytes.
    EXPECT_EQ(checkNewName({}, QString(251, u'a')), NameProblem::None);
    EXPECT_EQ(checkNewName({}, QString(252, u'a')), NameProblem::TooLong);
    EXPECT_EQ(checkNewName({}, QString(83, QChar(0x6B4C))), NameProblem::None);
    EXPECT_EQ(checkNewName({}, QString(84, QChar(0x6B4C))), NameProblem::TooLong);
}

TEST(ListName, NamesFromOutsideNeverLeaveTheFolder) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"摇滚", "摇滚"},
        {"a.b", "a.b"},
        {"\"x\"", "\"x\""},
        {"", "默认收藏夹"},
        {".", "默认收藏夹"},
        {"..", "默认收藏夹"},
        {"../../etc/passwd", "默认收藏夹"},
        {"a/b", "默认收藏夹"},
        {"/tmp/x", "默认收藏夹"},
        {"x..y", "默认收藏夹"},
        {".hidden", "默认收藏夹"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeListName(c.name), c.safe) << c.name;
    EXPECT_EQ(safeListName(QString(200, QChar(0x6B4C))), "默认收藏夹");
    EXPECT_EQ(safeListName(QString("a") + QChar(0) + "b"), "默认收藏夹");
}

}  // namespace
}  // namespace tb::favourites
