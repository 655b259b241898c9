#pragma once
// File names made from texts of the service (a song's singer and title, `NowPlaying`).

#include <QString>

namespace tb::shell {

// `text` made fit to be one file name: "/" and NUL become "_", and "", "." and ".." become
// "_", so the file always lies inside the folder it is joined to.
QString safeFileName(const QString& text);

}  // namespace tb::shell
