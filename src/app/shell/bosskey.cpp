/*
 * Toggles between hidden and shown by whether the tray icon is visible. It mutes or unmutes only
 * when the sound is not already in that state.
 */
#include "app/shell/bosskey.h"

#include "app/shell/mainwindow.h"
#include "core/playback/transport.h"
#include "core/ports/mediaplayer.h"

namespace tb::gui {

BossKey::BossKey(MainWindow& main, QWidget& miniLyrics, QWidget& loginDialog, ports::MediaPlayer* player,
                 playback::Transport& transport, QObject* parent)
    : QObject(parent),
      main_(main),
      miniLyrics_(miniLyrics),
      loginDialog_(loginDialog),
      player_(player),
      transport_(transport) {}

void BossKey::press() {
    if (main_.trayShown()) {
        if (player_ && !player_->mute())
            transport_.toggleMute();
        if (miniLyrics_.isVisible())
            miniLyrics_.close();
        if (!loginDialog_.isVisible()) {
            // Gone for real, even where there is no tray to hide into: the key brings it back.
            if (main_.isVisible())
                main_.hide();
            // The tray's visibility is the key's state, so the next press takes the other branch.
            main_.setTrayShown(false);
        }
        return;
    }
    if (player_ && player_->mute())
        transport_.toggleMute();
    // While the login dialog shows, the tray state is left alone, so the next press takes the same
    // branch again.
    if (!loginDialog_.isVisible()) {
        if (!main_.isVisible())
            main_.showFromTray();
        main_.setTrayShown(true);
    }
}

}  // namespace tb::gui
