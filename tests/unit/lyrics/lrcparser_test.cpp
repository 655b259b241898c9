#include "core/lyrics/lrcparser.h"
#include "core/lyrics/timelineentry.h"

#include <gtest/gtest.h>

namespace tb::lyrics {
namespace {

const QString kEnd = QStringLiteral(" 236701000,  ");

TEST(LrcParser, TagTimes) {
    const struct {
        const char16_t* tag;
        std::optional<qint64> ms;
    } cases[] = {
        {u"00:12.34", 12340},          {u"00:05", 5000},      {u"00:05.5", 5050},
        {u"00:05.123", 5120},          {u"03:07:50", 187500}, {u"1:02.03", std::nullopt},
        {u"ar:Someone", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tagTime(QString::fromUtf16(c.tag), 0), c.ms) << QString::fromUtf16(c.tag).toStdString();
}

TEST(LrcParser, WholeNumberTest) {
    EXPECT_EQ(wholeNumber(u"  -250"), -250);
    EXPECT_EQ(wholeNumber(u"+7"), 7);
    EXPECT_EQ(wholeNumber(u"2147483647"), 2147483647);
    for (const char16_t* bad : {u"", u" ", u"-", u"1:", u"12 ", u"2147483648", u"0x10"})
        EXPECT_FALSE(wholeNumber(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
}

TEST(LrcParser, EntryLayout) {
    EXPECT_EQ(timelineEntry(62340, "Hello"), QStringLiteral("     62340,Hello"));
    EXPECT_EQ(timelineEntry(-250, ""), QStringLiteral("      -250,"));
    EXPECT_EQ(endEntry(), kEnd);
}

TEST(LrcParser, SeveralTagsOnOneLineAndTextAfterTheLastTag) {
    EXPECT_EQ(parseLyrics({"[00:12.34][01:02.00]Hello"}, "S-T"),
              (QStringList{"     12340,Hello", "     62000,Hello", kEnd}));
    EXPECT_EQ(parseLyrics({"[00:01.00]a[b]c"}, "S-T"), (QStringList{"      1000,c", kEnd}));
    // Text is kept exactly, blanks included.
    EXPECT_EQ(parseLyrics({"[00:01.00] x "}, "S-T"), (QStringList{"      1000, x ", kEnd}));
}

TEST(LrcParser, OffsetShiftsItsLineAndLaterLinesOnly) {
    const struct {
        const char* offset;
        const char* expected;
    } cases[] = {{"[offset:500]", "       500,x"},
                 {"[offset:-500]", "      1500,x"},
                 {"[offset:abc]", "      1000,x"}};
    for (const auto& c : cases) {
        EXPECT_EQ(parseLyrics({"[00:02.00]above", c.offset, "[00:01.00]x"}, "S-T"),
                  (QStringList{c.expected, "      2000,above", kEnd}))
            << c.offset;
    }
    // The tag on the offset line itself is shifted too.
    EXPECT_EQ(parseLyrics({"[offset:200][00:01.00]y"}, "S-T"), (QStringList{"       800,y", kEnd}));
}

TEST(LrcParser, UnbalancedLineGivesTheFormatErrorEntries) {
    const QStringList expected{"         0,S-T", "         0,歌词格式错误，请到论坛报告管理员...", kEnd};
    EXPECT_EQ(parseLyrics({"[00:01.00]a", "[00:02.00]b", "[00:03.00 broken", "[00:04.00]d"}, "S-T"),
              expected);
    EXPECT_EQ(parseLyrics({"[00:01.00 broken"}, "S-T"), expected);
}

TEST(LrcParser, EndEntryAlwaysAndOnlyForNonEmptyText) {
    EXPECT_TRUE(parseLyrics({}, "S-T").isEmpty());
    EXPECT_EQ(parseLyrics({"[ti:Title]", "[ar:Someone]", "no tags"}, "S-T"), QStringList{kEnd});
    // "]" before the only "[" ends that line's scan; the next line still counts.
    EXPECT_EQ(parseLyrics({"]x[00:01.00", "[00:02.00]z"}, "S-T"), (QStringList{"      2000,z", kEnd}));
}

TEST(LrcParser, SortsByTimeAndEqualTimesByTextIgnoringCase) {
    EXPECT_EQ(parseLyrics({"[00:30.00]late", "[00:10.00]b", "[00:10.00]A", "[00:10.00]c", "[00:02.00]early"},
                          "S-T"),
              (QStringList{"      2000,early", "     10000,A", "     10000,b", "     10000,c",
                           "     30000,late", kEnd}));
    // A time made negative by the offset comes first.
    EXPECT_EQ(parseLyrics({"[offset:3000]", "[00:01.00]neg", "[00:10.00]pos"}, "S-T"),
              (QStringList{"     -2000,neg", "      7000,pos", kEnd}));
}

TEST(LrcParser, SplitsLinesAtCrLfOrCrLf) {
    EXPECT_EQ(splitLines(u"a\r\nb\rc\nd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines(u"a\n\nb"), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(splitLines(u"").isEmpty());
}

TEST(LrcParser, FitWidthIsTheWidestEntryPlusTenAndAtLeast320) {
    const auto chars = [](const QString& s) { return int(s.size()) * 10; };
    EXPECT_EQ(fitWidth({"short"}, chars), 320);
    EXPECT_EQ(fitWidth({QString(31, u'x')}, chars), 320);
    EXPECT_EQ(fitWidth({"x", QString(40, u'x')}, chars), 410);
    EXPECT_EQ(fitWidth({}, chars), 320);
}

}  // namespace
}  // namespace tb::lyrics
