#pragma once
// The embedded media player. Every call is made on the UI thread and returns at
// once: nothing here waits for the network. Setting the address never starts
// playback by itself; only play() does.

#include "core/playback/mediasource.h"
#include "core/playback/playstate.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace tb::ports {

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Opens a media address or a local file path, without playing it. Both are bytes and
    // go to the player as they are: an encoded address keeps the raw bytes its encoding
    // left (a GBK 0x80), a path is in the file system's encoding. An item that is not what
    // `source` allows (playback::mayOpen) is never opened: the open item closes and the
    // player reports 10 Failed.
    virtual void setUrl(const QByteArray& url, playback::MediaSource source) = 0;
    // The item last opened; once the player has moved on to the queued item by itself,
    // that item's address.
    virtual QByteArray url() const = 0;

    // Queues `url` (checked as setUrl checks it) to follow the open item, replacing the
    // one queued before; empty drops it. When the open item plays to its end the player
    // goes on to the queued one with no gap: it reports 8 and 1 for the ended item, then
    // fires queuedStarted() with url() already the new address, then the new item's states.
    // Only an item that is open (opening, loaded, playing or paused) takes a queued one;
    // setUrl(), stop(), a play() that opens the item again, and a failure of the open item
    // drop it. A player that cannot queue ignores the call: the end is then reported as
    // usual and the caller opens the next item itself.
    virtual void setNextUrl(const QByteArray& url, playback::MediaSource source) {
        Q_UNUSED(url);
        Q_UNUSED(source);
    }

    // Starts or resumes the open item; a stopped item starts again from its beginning.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops the item; reported as play state 1.
    virtual void stop() = 0;

    // Position of the open item in seconds; writing it seeks.
    virtual double currentPosition() const = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    // Position as "MM:SS" ("H:MM:SS" from one hour on).
    virtual QString currentPositionString() const = 0;
    // Length of the open item in seconds, 0 when unknown or endless.
    virtual double duration() const = 0;
    // Length as "MM:SS" ("H:MM:SS" from one hour on); empty when unknown.
    virtual QString durationString() const = 0;

    virtual playback::PlayState playState() const = 0;
    // True while the end of an item is reported that the player goes on from by itself
    // (the 8 and 1 of a gapless move to the queued item, up to queuedStarted() and the new
    // item's first state): the sound never stopped.
    virtual bool handingOver() const { return false; }

    virtual bool mute() const = 0;
    virtual void setMute(bool on) = 0;

    // When on, the player repeats the open item by itself.
    virtual bool loop() const = 0;
    virtual void setLoop(bool on) = 0;

    // Proxy for the player's own HTTP streams: 0 no proxy, 2 the manual proxy below.
    virtual void setProxySettings(int mode) = 0;
    virtual void setProxyName(const QString& host) = 0;
    virtual void setProxyPort(int port) = 0;

    // Version text; the number before its first "." is the major version.
    virtual QString versionInfo() const = 0;

    // The player's own volume, 0 to 100; used only where no system mixer exists.
    virtual void setVolume(int percent) = 0;

signals:
    // Fires on each change of playState(), with the new state, on the UI thread.
    void playStateChanged(tb::playback::PlayState state);
    // Fires on the UI thread when the player has gone on to the queued item by itself,
    // after reporting the end of the one before.
    void queuedStarted();
    // Fires on the UI thread when duration() changes (the length learnt, lost, or another
    // item's), which is also when a seekable item becomes one; and once at the end of a
    // gapless move, when handingOver() has turned false.
    void lengthChanged();
};

}  // namespace tb::ports
