#pragma once
// `FillLyricText`: the text-mode content of the mini lyrics window.

#include "core/lyrics/lyricinputs.h"
#include "core/lyrics/timelineentry.h"

#include <QString>
#include <QStringList>

namespace tb::lyrics {

// The 34-hyphen rule line.
inline const QString kRuleLine = QString(34, u'-');

// The most characters of entry texts the text mode lists; the entries past it are left out.
// Real lyrics stay far below; a line repeated by thousands of tags must not become a text
// box of hundreds of megabytes.
inline constexpr qsizetype kMaxListedChars = qsizetype(1) << 18;

// The header lines for the play state, the rule line, and, when the timeline holds more
// than three entries, every entry's text (up to `kMaxListedChars` in all) and the rule
// line again.
QStringList lyricTextLines(const LyricInputs& play, const QString& siteBase, const TimelineEntries& timeline);

// The lyric lines alone, joined with LF, for players outside the program: empty for the
// message cases (three entries or fewer), without `EndEntry`, up to `kMaxListedChars`.
QString plainLyrics(const TimelineEntries& timeline);

// The same lines joined with CR LF.
QString lyricText(const LyricInputs& play, const QString& siteBase, const TimelineEntries& timeline);

}  // namespace tb::lyrics
