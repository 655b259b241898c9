#pragma once
// One `LyricTimeline` entry: the start time in milliseconds and the text. Shown as text it is
// the time right-aligned in ten characters, ",", and the text; fixed width keeps text order
// and time order alike.
//
// The entries of one lyric line hold one and the same QString (Qt shares its buffer), so a
// line with thousands of time tags costs its text once, not once per tag.

#include <QList>
#include <QString>
#include <QStringList>

namespace tb::lyrics {

struct TimelineEntry {
    qint64 time = 0;  // start time in milliseconds; may be negative after an offset
    QString text;     // the text after the line's last tag, shared by the line's entries
    bool operator==(const TimelineEntry&) const = default;
};

// `LyricTimeline`'s entries, in time order.
using TimelineEntries = QList<TimelineEntry>;

// Width of the time field.
inline constexpr int kTimeWidth = 10;
// `EndEntry`'s time: later than any song, so the last real line always has a successor.
inline constexpr qint64 kEndTime = 236701000;
// The most characters of an entry's text that are measured and drawn. A longer line is cut
// there, so one absurd line can make neither the window nor a frame huge.
inline constexpr qsizetype kMaxDrawnChars = 256;

// The message lines written instead of lyrics.
inline const QString kFormatError = QStringLiteral("歌词格式错误，请到论坛报告管理员...");
inline const QString kDownloading = QStringLiteral("正在从服务器下载歌词,请稍候...");
inline const QString kNotFound = QStringLiteral("服务器未找到相关歌词，欢迎上传...");
inline const QString kLocalUnsupported = QStringLiteral("不支持此本地歌曲的歌词秀功能...");

// "%10s" of the time, ",", the text.
QString timelineEntry(qint64 ms, const QString& text);
// An entry as text: "%10s" of its time, ",", its text.
QString entryString(const TimelineEntry& entry);
// Every entry as text, in order.
QStringList entryStrings(const TimelineEntries& entries);
// `EndEntry`: " 236701000,  ".
TimelineEntry endEntry();
// The two time-0 entries of a message: `nowPlaying` first, `message` second.
TimelineEntries messageEntries(const QString& nowPlaying, const QString& message);

}  // namespace tb::lyrics
