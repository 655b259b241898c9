#pragma once
// The play panel bound to a Transport: the transport buttons, the mute and loop buttons,
// the volume and position sliders, the play-state and time labels and the lyrics switch.

#include "core/playback/playmode.h"

#include <QObject>
#include <QString>

namespace tb::playback {
class Transport;
}

namespace tb::gui {

class PlayPanel;

class TransportView : public QObject {
    Q_OBJECT
public:
    // Connects the widgets of `panel` to `transport`, shows its mode and mute state, and
    // sets the volume slider from the system volume.
    TransportView(PlayPanel& panel, playback::Transport& transport, QObject* parent = nullptr);

    // The lyrics switch (`geci_button`): opens the mini lyrics window when the label
    // reads "显示Mini歌词秀", else closes it.
    void switchLyrics();
    // The mini lyrics window was closed by its own means: the label and `LyricsShown` follow.
    void lyricsWindowClosed();

signals:
    // Fires when the lyrics switch opens (true) or closes (false) the mini lyrics window.
    void miniLyricsRequested(bool show);
    // Fires when the play mode changes: the status bar's mode pane shows `status`.
    void modeStatusChanged(const QString& status);
    // Fires when the now-playing label shows a new text: the tray's tooltip shows it.
    void trayHintChanged(const QString& hint);
    // Fires when a screen reader should say `words`: a new play state or song, the play
    // mode or the lyrics window switched by the user, the place the user moved the song to.
    void announced(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMode(playback::PlayMode image, const QString& hint, const QString& status);
    void showPosition(int lengthSeconds, int positionSeconds, const QString& elapsed, const QString& total);
    // Announces the position slider's place after the user moved it.
    void announcePosition();
    // Moves the position slider to where a left press landed on its track; false when it landed on the thumb.
    bool moveToPress(const QPoint& at);

    PlayPanel& panel_;
    playback::Transport& transport_;
};

}  // namespace tb::gui
