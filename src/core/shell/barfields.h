#pragma once
// The "|"-separated lines of the list files (favourites and download.list), cut in place:
// a long list is read and saved whole, so no field is copied before it is kept.

#include <QString>
#include <QStringView>

namespace tb::shell {

// `text` without the blanks and control characters (up to U+0020) at both ends, as
// base::trim drops the same bytes of UTF-8.
QStringView trimmedLine(QStringView text);

// Cuts the text before the first "|" off `rest` and returns it; empty, and nothing
// cut, when `rest` has no "|".
QStringView cutField(QStringView& rest);

// What a text that becomes a field of a list line does with "|".
enum class Bars {
    Kept,      // the last field, where "|" separates nothing (an address, a path)
    Replaced,  // a field others follow: each "|" becomes the lookalike "｜"
};

// `text` as it may stand in a field of a list line, so that the line reads back as it was
// written: every control character (CR, LF, NUL, the rest below U+0020 and U+007F to
// U+009F) becomes a blank, a private-use character GBK cannot carry becomes "?", as the
// file would have it, and "|" is treated as `bars` says. Applied where a row is made.
QString lineField(QStringView text, Bars bars);

// A song, station or magazine id as it may stand in a row: a field of a list line (as
// lineField with bars replaced, no blanks at either end) that can neither hold the host
// marker nor pass for a local file's entry, so every reader cuts the row where it was
// made. ":" and "/" become the lookalikes "：" and "／"; the service's ids are digits.
QString idField(QStringView text);

// `text` without the blanks and control characters at its start (a first field: the
// line loses them when read) or at its end (a last field).
QStringView withoutLeadingBlanks(QStringView text);
QStringView withoutTrailingBlanks(QStringView text);

}  // namespace tb::shell
