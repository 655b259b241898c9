/*
 * Tests the text shown for a lyric timeline. A header names the song or station with a listening
 * address, or gives the local file's place, and ends with a rule. With four entries, the texts
 * follow between two rules; with three, the header stands alone. plainLyrics gives the bare lines
 * instead. Both stop near kMaxListedChars, so thousands of tags on one long line cannot build a
 * huge text.
 */
#include "core/lyrics/lyrictext.h"
#include "core/lyrics/timelineentry.h"

#include <gtest/gtest.h>

namespace tb::lyrics {
namespace {

const QString kRule = QStringLiteral("----------------------------------");
const QString kSite = QStringLiteral("http://site/");

TEST(LyricText, ThreeEntriesShowNoLines) {
    const LyricInputs song{catalogue::ItemKind::Song, "0000123", "S-T", "http://f/x.wma", ""};
    // Two lines plus the end entry are too few for any lyric lines to be listed.
    const TimelineEntries three{{1000, "a"}, {2000, "b"}, endEntry()};
    EXPECT_EQ(lyricTextLines(song, kSite, three),
              (QStringList{"歌曲名称：S-T", "收集整理：Lyrafon",
                           "试听地址：http://site/enjoy.php?SID=0000123", kRule}));
}

TEST(LyricText, FourEntriesShowEveryTextBetweenTwoRules) {
    const LyricInputs local{catalogue::ItemKind::Song, "0000000", "S-abc", "/music/abc.mp3",
                            "/music/abc.mp3"};
    // The empty text appears as an empty line, and the end entry's text as two spaces just before
    // the closing rule.
    const TimelineEntries four{{1000, "a"}, {2005, "b"}, {3000, ""}, endEntry()};
    EXPECT_EQ(
        lyricTextLines(local, kSite, four),
        (QStringList{"当前播放的是本地歌曲", "本地位置：/music/abc.mp3", kRule, "a", "b", "", "  ", kRule}));
    // Eight lines joined by CRLF give seven separators, with none after the last line.
    EXPECT_EQ(lyricText(local, kSite, four).count(QStringLiteral("\r\n")), 7);
}

TEST(LyricText, RadioHeader) {
    const LyricInputs radio{catalogue::ItemKind::Station, "42", "网络电台-One", "http://r", ""};
    // A station uses enjoy_radio.php with RID instead of enjoy.php with SID.
    EXPECT_EQ(lyricTextLines(radio, kSite, messageEntries("网络电台-One", "")),
              (QStringList{"歌曲名称：网络电台-One", "收集整理：Lyrafon",
                           "试听地址：http://site/enjoy_radio.php?RID=42", kRule}));
}

TEST(LyricText, OneLineRepeatedByThousandsOfTagsIsListedOnlyUpToTheCap) {
    const LyricInputs song{catalogue::ItemKind::Song, "0000123", "S-T", "http://f/x.wma", ""};
    const QString text(50000, u'x');
    // All 5000 entries share one 50000-character text, 250 million characters if every one were
    // listed.
    TimelineEntries timeline(5000, TimelineEntry{1000, text});
    timeline.append(endEntry());
    const QStringList lines = lyricTextLines(song, kSite, timeline);
    // The header, as many whole texts as the cap holds, and the closing rule.
    ASSERT_EQ(lines.size(), 4 + kMaxListedChars / text.size() + 1);
    EXPECT_EQ(lines[4], text);
    EXPECT_EQ(lines.back(), kRule);
}

// The lyrics alone, as players outside the program are given them.
TEST(LyricText, PlainLyricsHoldTheLinesOnlyOnceLyricsAreLoaded) {
    // Start entries, messages and a format error carry no lyrics, so plainLyrics is empty for
    // them. Only real entries give their texts, joined by LF, with the end entry left out.
    const struct {
        const char* what;
        TimelineEntries timeline;
        QString text;
    } cases[] = {
        {"start entries", {{0, "Lyrafon欢迎您"}, {0, "http://site/"}}, ""},
        {"a message", messageEntries("S-T", kNotFound), ""},
        {"a format error",
         [] {
             TimelineEntries t = messageEntries("S-T", kFormatError);
             t.append(endEntry());
             return t;
         }(),
         ""},
        {"lyrics", {{1000, "一"}, {2000, "二"}, {3000, ""}, {4000, "二"}, endEntry()}, "一\n二\n\n二"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plainLyrics(c.timeline), c.text);
    }
    // One line repeated by thousands of tags stops at the cap.
    const QString text(50000, u'x');
    TimelineEntries huge(5000, TimelineEntry{1000, text});
    huge.append(endEntry());
    // The bound allows the cap plus one newline for each text listed.
    EXPECT_LE(plainLyrics(huge).size(), kMaxListedChars + kMaxListedChars / text.size());
}

}  // namespace
}  // namespace tb::lyrics
