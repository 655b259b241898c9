#pragma once
// The boss key's action: the first press mutes the sound, closes the mini lyrics window
// and hides the main window with its tray icon; the next brings the window, the icon and
// the sound back. While the login dialog shows, only the sound and the lyrics window
// follow the key.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tb::playback {
class Transport;
}
namespace tb::ports {
class MediaPlayer;
}

namespace tb::gui {

class MainWindow;

class BossKey : public QObject {
    Q_OBJECT
public:
    // `player` may go before this object; `transport` toggles the sound as the mute button does.
    BossKey(MainWindow& main, QWidget& miniLyrics, QWidget& loginDialog, ports::MediaPlayer* player,
            playback::Transport& transport, QObject* parent = nullptr);

    // One press of the key.
    void press();

private:
    MainWindow& main_;                     // hidden and brought back
    QWidget& miniLyrics_;                  // closed by a hiding press
    QWidget& loginDialog_;                 // while visible, the windows stay
    QPointer<ports::MediaPlayer> player_;  // its mute state; null once gone
    playback::Transport& transport_;       // toggles the sound
};

}  // namespace tb::gui
