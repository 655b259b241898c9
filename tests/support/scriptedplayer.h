#pragma once
// A media player that does only what the test says, in the orders the real player
// (MpvPlayer) reports: for the transport's decisions, without libmpv and without waiting.
//
// What the real player reports during a call is reported here during the same call: stop()
// reports 1 Stopped, and dropping the queued item (setNextUrl with an empty address) while
// the player is handing over to it ends the open item (8, then 1). Everything else a real
// item does by itself (it plays, ends, fails, goes on to the queued item) the test scripts.

#include "core/ports/mediaplayer.h"

#include <QByteArray>
#include <QStringList>

namespace tb::test {

class ScriptedPlayer : public ports::MediaPlayer {
    Q_OBJECT
public:
    // Every call that changes the item, in order: "url:<address>", "next:<address>" ("next:"
    // drops), "play", "pause", "stop".
    QStringList calls;
    // What the getters answer.
    double position = 0;
    double length = 0;

    // The open item reports `state`.
    void report(playback::PlayState state);
    // The open item has played to its end and the player is on its way to the queued one: its
    // sound still plays, nothing is told yet.
    void beginHandover();
    // The queued item is heard: 8 and 1 for the item before it, then queuedStarted() with
    // url() the queued address, then 9 Transitioning.
    void finishHandover();
    // The item's length becomes `seconds`.
    void learnLength(double seconds);

    void setUrl(const QByteArray& url, playback::MediaSource source) override;
    QByteArray url() const override { return url_; }
    void setNextUrl(const QByteArray& url, playback::MediaSource source) override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override { return position; }
    void setCurrentPosition(double seconds) override { position = seconds; }
    QString currentPositionString() const override;
    double duration() const override { return length; }
    QString durationString() const override;
    playback::PlayState playState() const override { return state_; }
    bool handingOver() const override { return handingOver_; }
    bool mute() const override { return mute_; }
    void setMute(bool on) override { mute_ = on; }
    bool loop() const override { return loop_; }
    void setLoop(bool on) override { loop_ = on; }
    void setProxySettings(int) override {}
    void setProxyName(const QString&) override {}
    void setProxyPort(int) override {}
    QString versionInfo() const override { return QStringLiteral("2.1"); }
    void setVolume(int) override {}

    // The queued address, empty when none.
    QByteArray queued() const { return next_; }

private:
    // Reports the end of the open item: 8, then 1.
    void reportEnd();

    QByteArray url_;
    QByteArray next_;
    playback::PlayState state_ = playback::PlayState::Undefined;
    bool inHandover_ = false;   // between beginHandover() and the end being told
    bool handingOver_ = false;  // the end of a gapless move is being told
    bool mute_ = false;
    bool loop_ = false;
};

}  // namespace tb::test
