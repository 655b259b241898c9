/*
 * Returns the lyric state to its start: two greeting entries at time zero, no source, lyrics
 * shown.
 */
#include "shell/mainstate.h"

namespace tb::shell {

void MainState::resetLyrics() {
    lyricFontSize = 10;
    lyricTimeline = {timelineEntry(0, QStringLiteral("Lyrafon欢迎您")), timelineEntry(0, siteAddress)};
    lyricSource.clear();
    lyricsShown = true;
    lyricWindowWidth = 320;
}

}  // namespace tb::shell
