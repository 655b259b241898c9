#pragma once

#include "core/playback/playmode.h"

#include <QIcon>
#include <QPixmap>

namespace tb::gui {

// The play panel's button pictures and the row marks, drawn in code so they stay
// sharp on any screen and need no image files beside the program.
class Pictures {
public:
    // Transport buttons: a round disc with a white symbol.
    static QIcon play();
    static QIcon pause();
    static QIcon stop();
    static QIcon next();
    static QIcon previous();

    // Mute button: picture 5 (sound on) or picture 6 (muted).
    static QIcon mute(bool muted);

    // Play mode button: the picture a mode names.
    static QIcon loop(playback::ModeIcon icon);

    // Row marks of the catalogue and favourites lists: icon 0 a plain note, icon 1
    // the now-playing mark.
    static QIcon songRow(bool playing);

    // Row marks of the download list: 0 finished, 1 being transferred, 2 waiting.
    static QIcon taskRow(int state);

    // The application and tray picture at the given edge length in pixels.
    static QPixmap appIcon(int size);

    // The play panel's background strip, for when no skin paints one.
    static QPixmap panelBackground(int height);
};

}  // namespace tb::gui
