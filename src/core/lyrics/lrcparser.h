#pragma once
// `ParseLyrics`: LRC text lines into a sorted `LyricTimeline`, and the width that fits it.
// Pure functions, so the UI thread and the fetch worker may both call them.

#include "core/lyrics/timelineentry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace tb::lyrics {

// The whole-number test: all of `text` converts to a 32-bit signed integer (leading
// blanks and a sign accepted); an empty text does not pass.
std::optional<int> wholeNumber(QStringView text);

// The balance test: as many "[" as "]".
bool isBalanced(QStringView line);

// The time of tag `tag` (the text between its brackets) less `offset`, or nullopt when
// it is no time tag: characters 1-2 minutes, 4-5 seconds, 7-8 hundredths when they read.
std::optional<qint64> tagTime(QStringView tag, qint64 offset);

// Splits at CR, LF or CR LF. A trailing line end adds no empty line; "" gives no lines.
QStringList splitLines(QStringView text);

// The timeline of `source`: time entries in time order and `EndEntry`; empty for an
// empty source. A line with unbalanced brackets makes the whole result the two
// format-error entries (`nowPlaying` first) and `EndEntry`. Costs about the size of the
// source: the entries of one line share its text. A stop request ends it early with
// nothing.
TimelineEntries parseLyrics(const QStringList& source, const QString& nowPlaying, std::stop_token stop = {});

// The most texts `fitWidth` measures: real lyrics have a few hundred lines at most.
inline constexpr size_t kMaxMeasured = 512;

// `LyricWindowWidth` for `timeline`: the widest entry as `measure` gives it, plus 10,
// and never below 320. An empty timeline gives 320. Only the first `kMaxDrawnChars`
// characters of a text count, and each text is measured once for each length of time
// field it comes with, however many entries share it. Of more than kMaxMeasured such
// texts only the kMaxMeasured widest by a character count (wide characters counting
// twice) are measured, so a file of a hundred thousand lines costs no more than a song's.
int fitWidth(const TimelineEntries& timeline, const std::function<int(const QString&)>& measure);

// The least and the starting width of the mini lyrics window.
inline constexpr int kLeastWindowWidth = 320;

}  // namespace tb::lyrics
