#pragma once
// `FillLyricText`: the text-mode content of the mini lyrics window.

#include "core/lyrics/lyricinputs.h"

#include <QString>
#include <QStringList>

namespace tb::lyrics {

// The 34-hyphen rule line.
inline const QString kRuleLine = QString(34, u'-');

// The header lines for the play state, the rule line, and, when the timeline holds more
// than three entries, every entry's text and the rule line again.
QStringList lyricTextLines(const LyricInputs& play, const QString& siteBase, const QStringList& timeline);

// The same lines joined with CR LF.
QString lyricText(const LyricInputs& play, const QString& siteBase, const QStringList& timeline);

}  // namespace tb::lyrics
