#pragma once
// The "|"-separated lines of the list files (favourites and download.list), cut in place:
// a long list is read and saved whole, so no field is copied before it is kept.

#include <QStringView>

namespace tb::shell {

// `text` without the blanks and control characters (up to U+0020) at both ends, as
// base::trim drops the same bytes of UTF-8.
QStringView trimmedLine(QStringView text);

// Cuts the text before the first "|" off `rest` and returns it; empty, and nothing
// cut, when `rest` has no "|".
QStringView cutField(QStringView& rest);

}  // namespace tb::shell
