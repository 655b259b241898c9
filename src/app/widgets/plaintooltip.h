#pragma once
// Tooltips that show text from the service or the user exactly as it is. A tooltip is
// taken for rich text whenever its text looks like markup, so "<img src=…>" in a song
// title would load a picture (or hang reading /dev/zero) instead of showing the letters.

#include <QString>

namespace tb::gui {

// `text` as a tooltip that shows those very characters, markup or not.
QString plainToolTip(const QString& text);

}  // namespace tb::gui
