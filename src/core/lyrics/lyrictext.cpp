/*
 * Turns the play state and the timeline into text-mode lines: a header chosen by item kind and
 * song id, a rule line, and the entry texts under a total character cap. plainLyrics applies the
 * same cap and three-entry test, but skips end entries and joins with LF. lyricText joins
 * lyricTextLines with CR LF.
 */
#include "core/lyrics/lyrictext.h"

namespace tb::lyrics {

QStringList lyricTextLines(const LyricInputs& play, const QString& siteBase,
                           const TimelineEntries& timeline) {
    QStringList lines;
    // Live streams are checked first, so they get the radio address whatever their id. Service
    // songs come next, and the local id comes last.
    if (catalogue::itemKindInfo(play.kind).liveStream) {
        lines << QStringLiteral("歌曲名称：") + play.nowPlaying << QStringLiteral("收集整理：Lyrafon")
              << QStringLiteral("试听地址：") + siteBase + QStringLiteral("enjoy_radio.php?RID=") +
                     play.songId;
    } else if (play.songId != QLatin1String("0000000")) {
        lines << QStringLiteral("歌曲名称：") + play.nowPlaying << QStringLiteral("收集整理：Lyrafon")
              << QStringLiteral("试听地址：") + siteBase + QStringLiteral("enjoy.php?SID=") + play.songId;
    } else {
        lines << QStringLiteral("当前播放的是本地歌曲") << QStringLiteral("本地位置：") + play.url;
    }
    lines << kRuleLine;
    // Three entries or fewer are the message cases: nothing worth listing.
    if (timeline.size() > 3) {
        qsizetype listed = 0;
        for (const TimelineEntry& entry : timeline) {
            listed += entry.text.size();
            // The running total includes the entry that would pass the cap, so that entry and all
            // after it are left out. With the cap at 262144 characters, entries of 100000, 100000
            // and 70000 list only the first two.
            if (listed > kMaxListedChars)
                break;
            lines << entry.text;
        }
        lines << kRuleLine;
    }
    return lines;
}

QString plainLyrics(const TimelineEntries& timeline) {
    if (timeline.size() <= 3)
        return {};
    QStringList lines;
    qsizetype listed = 0;
    for (const TimelineEntry& entry : timeline) {
        if (entry.time == kEndTime)
            continue;
        listed += entry.text.size();
        if (listed > kMaxListedChars)
            break;
        lines << entry.text;
    }
    return lines.join(u'\n');
}

QString lyricText(const LyricInputs& play, const QString& siteBase, const TimelineEntries& timeline) {
    return lyricTextLines(play, siteBase, timeline).join(QStringLiteral("\r\n"));
}

}  // namespace tb::lyrics
