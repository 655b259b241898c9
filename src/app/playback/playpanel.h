#pragma once
// The play panel (`playp`), 30 pixels high under the section buttons: the transport
// buttons, the play state and now-playing labels, the times and the position slider,
// mute, volume, play mode and the lyrics switch.

#include "core/playback/playmode.h"

#include <QFrame>
#include <QIcon>

#include <utility>
#include <vector>

class QLabel;
class QSlider;
class QToolButton;

namespace tb::gui {

class PlayPanel : public QFrame {
    Q_OBJECT
public:
    explicit PlayPanel(QWidget* parent = nullptr);

    // Picture of the mute button: sound on (false) or muted (true).
    QIcon muteIcon(bool muted) const { return muted ? muteIcons_[1] : muteIcons_[0]; }
    // Picture of the loop button for each play mode.
    QIcon loopIcon(playback::PlayMode mode) const;
    // The most characters the now-playing label and its tooltip show of a server's text.
    static constexpr qsizetype kMaxNowPlayingChars = 500;
    // The now-playing label shows `text` (cut to kMaxNowPlayingChars), also as its tooltip.
    void showNowPlaying(const QString& text);

    QToolButton* previousButton = nullptr;  // previous favourites song (`prev_b`)
    QToolButton* playButton = nullptr;      // `play_b`
    QToolButton* pauseButton = nullptr;     // `pause_b`
    QToolButton* stopButton = nullptr;      // `stop_b`
    QToolButton* nextButton = nullptr;      // next favourites song (`next_b`)
    QLabel* playState = nullptr;            // "播放状态" (`zhuangtai`)
    QLabel* nowPlaying = nullptr;           // "曲目信息...", cut with "…" (`qumuxinxi`)
    QLabel* elapsed = nullptr;              // elapsed time, "00:00" (`yi`)
    QSlider* position = nullptr;            // position in seconds, 0-255 at start (`jindu`)
    QLabel* total = nullptr;                // total time, "00:00" (`zong`)
    QToolButton* muteButton = nullptr;      // mute toggle, sound-on picture at start (`mute_b`)
    QSlider* volume = nullptr;              // volume 0-255 (`vol`)
    QToolButton* loopButton = nullptr;      // play mode, LoopList at start (`xunhuan_b`)
    QToolButton* lyricsButton = nullptr;    // lyrics switch, "显示Mini歌词秀" (`geci_button`)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Fires when showNowPlaying() has put a new text in the now-playing label, with that text.
    void nowPlayingShown(const QString& text);

private:
    // Makes the play-state label as wide as the widest state text in its font.
    void fitPlayState();

    QIcon muteIcons_[2];                                           // sound on, muted
    std::vector<std::pair<playback::PlayMode, QIcon>> loopIcons_;  // one per mode
};

}  // namespace tb::gui
