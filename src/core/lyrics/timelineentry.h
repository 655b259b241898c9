#pragma once
// One `LyricTimeline` entry: the start time in milliseconds right-aligned in ten
// characters, ",", and the text. Fixed width keeps text order and time order alike.

#include <QString>
#include <QStringList>

namespace tb::lyrics {

// Width of the time field.
inline constexpr int kTimeWidth = 10;
// `EndEntry`'s time: later than any song, so the last real line always has a successor.
inline constexpr qint64 kEndTime = 236701000;

// The message lines written instead of lyrics.
inline const QString kFormatError = QStringLiteral("歌词格式错误，请到论坛报告管理员...");
inline const QString kDownloading = QStringLiteral("正在从服务器下载歌词,请稍候...");
inline const QString kNotFound = QStringLiteral("服务器未找到相关歌词，欢迎上传...");
inline const QString kLocalUnsupported = QStringLiteral("不支持此本地歌曲的歌词秀功能...");

// "%10s" of the time, ",", the text.
QString timelineEntry(qint64 ms, const QString& text);
// `EndEntry`: " 236701000,  ".
QString endEntry();
// The time field read as a number; 0 when it does not read.
qint64 entryTime(const QString& entry);
// The text from character 12 on.
QString entryText(const QString& entry);
// The two time-0 entries of a message: `nowPlaying` first, `message` second.
QStringList messageEntries(const QString& nowPlaying, const QString& message);

}  // namespace tb::lyrics
