#include "core/lyrics/lrcparser.h"
#include "base/files.h"
#include "core/lyrics/lyricfiles.h"
#include "core/lyrics/timelineentry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tb::lyrics {
namespace {

const QString kEnd = QStringLiteral(" 236701000,  ");

// The timeline of `source` as text, entry by entry.
QStringList parsed(const QStringList& source, const QString& nowPlaying) {
    return entryStrings(parseLyrics(source, nowPlaying));
}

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
    EXPECT_EQ(entryString(endEntry()), kEnd);
}

TEST(LrcParser, SeveralTagsOnOneLineAndTextAfterTheLastTag) {
    EXPECT_EQ(parsed({"[00:12.34][01:02.00]Hello"}, "S-T"),
              (QStringList{"     12340,Hello", "     62000,Hello", kEnd}));
    EXPECT_EQ(parsed({"[00:01.00]a[b]c"}, "S-T"), (QStringList{"      1000,c", kEnd}));
    // Text is kept exactly, blanks included.
    EXPECT_EQ(parsed({"[00:01.00] x "}, "S-T"), (QStringList{"      1000, x ", kEnd}));
}

TEST(LrcParser, OffsetShiftsItsLineAndLaterLinesOnly) {
    const struct {
        const char* offset;
        const char* expected;
    } cases[] = {{"[offset:500]", "       500,x"},
                 {"[offset:-500]", "      1500,x"},
                 {"[offset:abc]", "      1000,x"}};
    for (const auto& c : cases) {
        EXPECT_EQ(parsed({"[00:02.00]above", c.offset, "[00:01.00]x"}, "S-T"),
                  (QStringList{c.expected, "      2000,above", kEnd}))
            << c.offset;
    }
    // The tag on the offset line itself is shifted too.
    EXPECT_EQ(parsed({"[offset:200][00:01.00]y"}, "S-T"), (QStringList{"       800,y", kEnd}));
    // An offset that pushes a line past the end drops that line; the end stays last.
    EXPECT_EQ(parsed({"[00:01.00]kept", "[offset:-2147483648]", "[04:00]gone"}, "S-T"),
              (QStringList{"      1000,kept", kEnd}));
}

TEST(LrcParser, UnbalancedLineGivesTheFormatErrorEntries) {
    const QStringList expected{"         0,S-T", "         0,歌词格式错误，请到论坛报告管理员...", kEnd};
    EXPECT_EQ(parsed({"[00:01.00]a", "[00:02.00]b", "[00:03.00 broken", "[00:04.00]d"}, "S-T"), expected);
    EXPECT_EQ(parsed({"[00:01.00 broken"}, "S-T"), expected);
}

TEST(LrcParser, EndEntryAlwaysAndOnlyForNonEmptyText) {
    EXPECT_TRUE(parsed({}, "S-T").isEmpty());
    EXPECT_EQ(parsed({"[ti:Title]", "[ar:Someone]", "no tags"}, "S-T"), QStringList{kEnd});
    // "]" before the only "[" ends that line's scan; the next line still counts.
    EXPECT_EQ(parsed({"]x[00:01.00", "[00:02.00]z"}, "S-T"), (QStringList{"      2000,z", kEnd}));
}

TEST(LrcParser, SortsByTimeAndEqualTimesByTextIgnoringCase) {
    EXPECT_EQ(
        parsed({"[00:30.00]late", "[00:10.00]b", "[00:10.00]A", "[00:10.00]c", "[00:02.00]early"}, "S-T"),
        (QStringList{"      2000,early", "     10000,A", "     10000,b", "     10000,c", "     30000,late",
                     kEnd}));
    // A time made negative by the offset comes first.
    EXPECT_EQ(parsed({"[offset:3000]", "[00:01.00]neg", "[00:10.00]pos"}, "S-T"),
              (QStringList{"     -2000,neg", "      7000,pos", kEnd}));
}

TEST(LrcParser, SplitsLinesAtCrLfOrCrLf) {
    EXPECT_EQ(splitLines(u"a\r\nb\rc\nd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines(u"a\n\nb"), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(splitLines(u"").isEmpty());
}

TEST(LrcParser, FitWidthIsTheWidestEntryPlusTenAndAtLeast320) {
    const auto chars = [](const QString& s) { return int(s.size()) * 10; };
    // The whole entry counts, time field and comma included.
    EXPECT_EQ(fitWidth({{0, "short"}}, chars), 320);
    EXPECT_EQ(fitWidth({{0, QString(20, u'x')}}, chars), 320);
    EXPECT_EQ(fitWidth({{0, "x"}, {0, QString(29, u'x')}}, chars), 410);
    EXPECT_EQ(fitWidth({}, chars), 320);
}

// A small file that once froze the client: one line of 5,000 equal time tags before 50 KB
// of text. Its entries share the one text, and fitting measures it once, and only as far
// as it is drawn.
TEST(LrcParser, TheTagsOfOneLineShareItsText) {
    const auto bytes = base::readFile(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "tests" / "fixtures" /
                                      "amplify-5000tags-50KBtext.lrc");
    ASSERT_TRUE(bytes);
    const QStringList lines = lyricLines(*bytes);
    ASSERT_EQ(lines.size(), 1);
    const TimelineEntries timeline = parseLyrics(lines, "S-T");
    ASSERT_EQ(timeline.size(), 5001);
    const QString& text = timeline.front().text;
    EXPECT_EQ(text, lines.front().mid(5000 * 10));
    EXPECT_GE(text.size(), 49000);
    for (qsizetype i = 0; i < 5000; ++i) {
        ASSERT_EQ(timeline[i].time, 1000) << i;
        ASSERT_EQ(timeline[i].text.constData(), text.constData()) << i;
    }
    EXPECT_EQ(timeline.back(), endEntry());

    QStringList measured;
    const int width = fitWidth(timeline, [&](const QString& entry) {
        measured << entry;
        return int(entry.size()) * 2;
    });
    EXPECT_EQ(measured, (QStringList{timelineEntry(1000, text.left(kMaxDrawnChars)), kEnd}));
    EXPECT_EQ(width, (kTimeWidth + 1 + kMaxDrawnChars) * 2 + 10);
}

TEST(LrcParser, EqualTextsAreMeasuredOnceForEachLengthOfTime) {
    QStringList measured;
    fitWidth(
        parseLyrics({"[00:01.00][00:02.00]a", "[00:03.00]a", "[00:12.00][00:13.00]a", "[00:04.00]b"}, "S-T"),
        [&](const QString& entry) {
            measured << entry;
            return 0;
        });
    // The second line's "a" is a text of its own; 1000 and 2000 take as many characters, 12000 more.
    EXPECT_EQ(measured, (QStringList{"      1000,a", "      3000,a", "      4000,b", "     12000,a", kEnd}));
}

// A file of 450,000 distinct lines: fitting measures a bounded number of them, and still
// finds the widest one.
TEST(LrcParser, FittingManyDistinctLinesMeasuresABoundedNumber) {
    const struct {
        const char* what;
        QString widest;
    } cases[] = {
        {"a long Latin line", QString(200, u'W')},
        {"a long Chinese line", QString(120, u'长')},
    };
    for (const auto& c : cases) {
        QStringList lines;
        lines.reserve(450001);
        for (int i = 0; i < 450000; ++i)
            lines << QStringLiteral("[00:%1.%2]line %3")
                         .arg(i / 6000 % 60, 2, 10, QChar(u'0'))
                         .arg(i % 100, 2, 10, QChar(u'0'))
                         .arg(i);
        lines.insert(lines.size() / 2, QStringLiteral("[00:30.00]") + c.widest);
        const TimelineEntries timeline = parseLyrics(lines, "S-T");
        ASSERT_EQ(timeline.size(), 450002) << c.what;
        size_t calls = 0;
        // Chinese characters twice as wide as Latin ones, as in the lyric font.
        const auto pixels = [&](const QString& entry) {
            ++calls;
            int w = 0;
            for (const QChar ch : entry)
                w += ch.unicode() >= 0x1100 ? 14 : 7;
            return w;
        };
        const int width = fitWidth(timeline, pixels);
        EXPECT_LE(calls, kMaxMeasured) << c.what;
        EXPECT_EQ(width, pixels(timelineEntry(30000, c.widest)) + 10) << c.what;
    }
}

TEST(LrcParser, AStopRequestEndsTheParseWithNothing) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(parseLyrics({"[00:01.00]a", "[00:02.00]b"}, "S-T", stop.get_token()).isEmpty());
}

}  // namespace
}  // namespace tb::lyrics
