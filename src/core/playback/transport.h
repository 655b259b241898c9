#pragma once
// The play panel's commands without their widgets: play, pause, stop, next and previous
// through the favourites list, mute, the three play modes, volume, seek, the 100 ms
// position timer, the play-state texts and the automatic next song.
//
// End of item and a user's stop: the player reports Stopped for both. The automatic
// next song is armed by Stopped (in LoopList and ShuffleList) and never by any other state,
// and Stop cancels it twice over: it switches the 1 ms timer off after the player's stop()
// returns (for a player that reports Stopped inside the call, as MpvPlayer does), and it
// ignores a Stopped that arrives later (for one that reports it afterwards), until the
// player reports any other state.
//
// A Failed item (it cannot be opened or breaks off) counts as ended in LoopList and
// ShuffleList: the next favourites row follows, as after an end. A run of failures stops once
// every row of the list has failed in it, so a list of unreachable items is tried once
// through and then left; any item that plays ends the run.
//
// Gapless play-through: while a favourites row plays in LoopList or ShuffleList, the row
// that is to follow it is chosen at once (ShuffleList draws it into `PlayedRows` then) and
// handed to the player as its queued item. When the player goes on to it by itself, that
// row is started exactly as the automatic next song starts one, only without opening it
// again. Any other start, Stop, Next, Previous, a change of mode or of the favourites rows
// drops the queued row (a draw not played is taken back out of `PlayedRows`) and chooses
// afresh where it applies; a failed row moves on through the automatic next song, to the
// row chosen.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/playback/playmode.h"
#include "core/playback/playstate.h"
#include "core/playback/reconnect.h"
#include "core/playback/songentry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <set>
#include <vector>

namespace tb::config {
class ConfigDocument;
}
namespace tb::ports {
class MediaPlayer;
class Volume;
}  // namespace tb::ports

namespace tb::playback {

class Playback;

class Transport : public QObject {
    Q_OBJECT
public:
    // `favourites` are the rows of the current favourites list; `volume` may be null or
    // unavailable, and the player's own volume then stands in. `config` holds `Loop`.
    Transport(ports::MediaPlayer* player, ports::Volume* volume, Playback& playback,
              catalogue::CatalogueListModel& favourites, config::ConfigDocument& config,
              QObject* parent = nullptr);
    ~Transport() override;

    // The four song lists, whose marks the automatic next song clears.
    void setSongLists(std::vector<catalogue::CatalogueListModel*> lists);

    // Play: starts or resumes the player's item, reports it and prepares its lyrics.
    void play();
    // Pause; a radio station (`SourceList` 6) is stopped instead.
    void pause();
    // Stop: never followed by the next song.
    void stop();
    // The favourites row after / before the current one, wrapping round.
    void next();
    void previous();
    // The automatic next song (`zidong_timer` firing): LoopList the next row, ShuffleList a
    // random row not yet in `PlayedRows`.
    void autoNext();
    // `PlayedRows`, as row numbers; `forgetPlayedRows` starts the draw afresh.
    const QStringList& playedRows() const { return playedRows_; }
    void forgetPlayedRows() { playedRows_.clear(); }

    // Mute toggle: sound off when on, on when off.
    void toggleMute();
    bool muted() const { return muted_; }

    // Next mode (`xunhuan_b`): LoopList → ShuffleList → RepeatOne → LoopList; `Loop` is
    // saved at once.
    void nextMode();
    // Applies `mode` as the loop button would and saves `Loop` at once.
    void setMode(PlayMode mode);
    // Applies `Loop` as read at start-up, without saving. A number that is no `PlayMode`
    // leaves LoopList on the button, "循环状态" in the status pane and no automatic next song.
    void applyStartMode();
    // `LoopMode`.
    PlayMode loopMode() const { return loopMode_; }
    // `AutoAdvance`.
    bool autoAdvance() const { return autoAdvance_; }
    // The loop button's hint and the status pane's text as they stand.
    QString modeHint() const { return modeHint_; }
    QString modeStatus() const { return modeStatus_; }
    // The hint (and status text) of a play mode.
    static QString modeText(PlayMode mode);

    // The volume slider's start position (0..255): the larger channel's high byte of the
    // system volume, or 255 (the player's own full volume) without a mixer.
    int startVolume() const;
    // Volume slider at `position` (0..255): both channels := position × 256; without a
    // mixer the player's own volume follows instead.
    void setVolume(int position);
    // The volume slider's position as last set (0..255).
    int volume() const { return volumePosition_; }

    // Seek to `seconds`.
    void seek(double seconds);

    // The pauses between a dropped radio station's attempts.
    void setReconnectPlan(const ReconnectPlan& plan) { reconnect_.setPlan(plan); }
    const ReconnectPlan& reconnectPlan() const { return reconnect_.plan(); }
    // A dropped radio station is being opened again.
    bool reconnecting() const { return reconnect_.waiting() || reconnect_.attempts() > 0; }

    // `PositionMs`, as the position timer read it last.
    int positionMs() const { return positionMs_; }
    // One tick of `song_time` (100 ms): runs while an item is set and a window shows it;
    // otherwise it stops until an item changes the play state or a window shows again.
    void tick();
    // Whether `song_time` runs.
    bool ticking() const;
    // Whether a window shows the position or the lyrics (the main window or the mini lyrics
    // window); while neither does, nothing ticks. True until told otherwise. Shown again, it
    // ticks at once.
    void setViewsShown(bool shown);
    // Whether `zidong_timer` is on.
    bool autoNextPending() const { return zidong_.isActive(); }

    // `LyricsShown`.
    void setLyricsShown(bool shown);
    bool lyricsShown() const;

    // The text `zhuangtai` shows for play state `state`; none for the states that leave it.
    static std::optional<QString> stateText(PlayState state);
    // The current favourites row: the last row with icon 1, or -1.
    int currentFavourite() const;

signals:
    // Fires when the player's play state calls for a new `zhuangtai` text.
    void playStateText(const QString& text);
    // Fires when the play mode is applied: the loop button's image (its mode), its hint
    // and the status bar's mode pane follow.
    void modeShown(tb::playback::PlayMode image, const QString& hint, const QString& status);
    // Fires on each mute toggle: the mute button shows the muted picture or not.
    void muteChanged(bool muted);
    // Fires on each tick while an item is set: the position slider's range and position
    // in whole seconds, and the elapsed and total time texts.
    void positionChanged(int lengthSeconds, int positionSeconds, const QString& elapsed,
                         const QString& total);
    // Fires on each tick while `LyricsShown`: one lyric display step at `positionMs`.
    void lyricStep(int positionMs);
    // Fires when a favourites row has been started by Next, Previous or the automatic next song.
    void favouriteStarted(int row);
    // Fires after each seek, with the position asked for in seconds.
    void seeked(double seconds);
    // Fires on each volume change, with the slider's position (0..255).
    void volumeChanged(int position);

private:
    void playStateChanged(PlayState state);
    // State 10: counts the failed favourites row and moves on, unless every row has failed.
    void itemFailed();
    void applyMode(PlayMode mode);
    // `opened`: the player has already opened the row's item by itself.
    void startFavourite(int row, bool opened = false);
    // The play request cells of favourites row `row`.
    PlayRow playRowOf(int row) const;
    // After each start, a change of mode or of the rows: chooses the row to follow the
    // current favourites row and queues it in the player, or drops the queued one.
    void queueNext();
    // Whether the queued row is still the one to follow the current row in this mode.
    bool queuedStillFits() const;
    // Forgets the queued row, taking a draw not played back out of `PlayedRows`, and drops
    // it from the player.
    void dropQueued();
    // The player went on to the queued item by itself.
    void queuedStarted();
    int randomRow(int rows);
    // The row the list goes on to after `current` (-1 when none plays) in the current
    // mode; `drawn` says it was drawn at random.
    int rowAfter(int current, int rows, bool& drawn);
    // A radio station's stream ended or failed on its own: waits, then opens it again.
    void radioDropped();
    // A pause has run out: opens the station again unless another item has come.
    void reopenStation();

    // The player; may go before this object.
    QPointer<ports::MediaPlayer> player_;
    // The system volume, or null.
    ports::Volume* volume_;
    // The play request and its start step.
    Playback& playback_;
    // Rows of the current favourites list.
    catalogue::CatalogueListModel& favourites_;
    // `ConfigDocument`, for `Loop`.
    config::ConfigDocument& config_;
    // `PlayedRows`: the rows random play has drawn since the list was last used up.
    QStringList playedRows_;
    // `LyricsShown`: whether the mini lyrics window shows, so the ticks step the lyrics.
    bool lyricsShown_ = true;
    // Whether any window shows what the ticks move.
    bool viewsShown_ = true;
    // The four song lists.
    std::vector<catalogue::CatalogueListModel*> songLists_;
    // `song_time`: 100 ms, while an item is set and a window shows it.
    QTimer songTime_;
    // `zidong_timer`: 1 ms, one-shot, armed by Stopped in LoopList and ShuffleList.
    QTimer zidong_;
    // `LoopMode`.
    PlayMode loopMode_ = PlayMode::LoopList;
    // `AutoAdvance`.
    bool autoAdvance_ = false;
    // The loop button's hint and the status pane's text.
    QString modeHint_;
    QString modeStatus_;
    // The mute button shows the muted picture.
    bool muted_ = false;
    // `PositionMs`.
    int positionMs_ = 0;
    // A user's stop is under way: a 1 reported for it is no end of item.
    bool stopping_ = false;
    // Favourites rows that failed since an item last played; emptied when the list changes.
    std::set<int> failedRows_;
    // The volume slider's position.
    int volumePosition_ = 255;
    // The pauses before a dropped station is opened again.
    Reconnect reconnect_;
    // The station being reopened.
    QByteArray reconnectUrl_;
    // The favourites row queued to follow row `queuedAfter_` in mode `queuedMode_`, with its
    // entry when chosen; -1 when none. `queuedDrawn_`: ShuffleList drew it.
    int queuedRow_ = -1;
    int queuedAfter_ = -1;
    QString queuedEntry_;
    PlayMode queuedMode_ = PlayMode::LoopList;
    bool queuedDrawn_ = false;
};

}  // namespace tb::playback
