#pragma once
// The media player over libmpv (audio only).
//
// All calls run on the UI thread and never wait for the mpv core: commands are
// sent asynchronously, and every value the getters return is a cached copy of
// an observed property, updated when mpv's events are drained on the UI thread, but for
// the position, which is read from the core when asked (a read of its state, not of
// the stream), so that mpv need not wake the UI thread at each step of it.
//
// Play states reported (see playback/playstate.h):
// - 9 Transitioning from setUrl()/play() until the item is loaded and its first
//   audio is ready;
// - 2 Paused while the loaded item is held paused. An item opened by setUrl()
//   alone is loaded paused and so reports 2: it never starts by itself, and
//   play() resumes it from where it stands;
// - 6 Buffering while a playing stream waits for its cache;
// - 3 Playing;
// - 8 MediaEnded then 1 Stopped when the item plays to its end (never while looping);
// - 1 Stopped by stop(): reported during the call itself, so a user's stop is
//   already known when stop() returns;
// - 10 Failed when the item cannot be opened or fails while playing (shown to the
//   user as a failed connection), including a sound output that cannot start, and at
//   once for an item its source does not allow, which never reaches mpv;
// - 0 before the first item, and after setUrl("") closed the open item.
// Replacing the open item by setUrl() is not an end: the old item's end is
// never reported as 8 or 1. An address that turns out to be a playlist plays
// its entries one after another, each reported like an item of its own; mpv opens no
// entry of a web playlist but web addresses.
//
// setNextUrl() appends the queued item to mpv's playlist, which prefetches it and goes on
// to it without a gap (gapless audio). The open item's end is then reported as usual (8,
// then 1) only once the queued item is heard: mpv starts it while the sound output still
// holds the end of the open one (a third of a second on a desktop sound server), so the
// change waits until mpv's audible position ("audio-pts", which takes the output's delay
// off) reaches the queued item's start; queuedStarted() follows at once. Meanwhile the
// position and length stay those of the ending item. An end
// that mpv cannot follow with the queued item (it failed, it was dropped meanwhile) stops
// mpv, so nothing plays that was not asked for.
//
// A seek is ignored until the item is loaded, and on a stream that cannot seek.
// Redirects of a web item: an https item follows none, an http item one, to http or https;
// so no item steps down from https to http on the way.
// Proxy: mode 0 means no proxy at all, not even the environment's http_proxy;
// a change applies to the next item opened.
//
// The mpv core (and libmpv itself) is made when the first item is opened, on a thread of
// its own: loading libmpv and its libraries can take seconds the window must not stand
// still for. Until the core is there every call still returns at once and is kept: the
// item last opened (9 Transitioning meanwhile), whether it is to play or stay paused, a
// stop, the queued item, mute, loop, volume and proxy are handed to the core as they then
// stand. A core that cannot be made then reports 10 Failed for the item.

#include "core/ports/mediaplayer.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace tb::platform {

class MpvPlayer : public tb::ports::MediaPlayer {
    Q_OBJECT
public:
    // audioOutput is mpv's "ao" list; "null" is appended when missing so that a
    // machine without a sound device still plays. Empty picks the desktop's outputs.
    // `extraOptions` are mpv options set after the player's own, for measuring it (the
    // gapless benchmark has mpv write the sound it makes to a file).
    explicit MpvPlayer(QObject* parent = nullptr, const QString& audioOutput = {},
                       std::vector<std::pair<QByteArray, QByteArray>> extraOptions = {});
    ~MpvPlayer() override;

    // The client API version a start-up check already read (MpvProbe): versionInfo() then
    // need not open the library. 0 when unknown.
    void setKnownVersion(unsigned long version) { knownVersion_ = version; }

    // Whether a libmpv handle can be created and initialised on this machine. This opens
    // the library in this process for good; MpvProbe only finds the library file, without
    // loading it.
    // A process about to end passes keepHandle: the handle is then left to die with it,
    // as tearing mpv down costs more than making it.
    static bool isAvailable(bool keepHandle = false);

    void setUrl(const QByteArray& url, playback::MediaSource source) override;
    QByteArray url() const override { return url_; }
    void setNextUrl(const QByteArray& url, playback::MediaSource source) override;

    void play() override;
    void pause() override;
    void stop() override;

    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    QString currentPositionString() const override;
    double duration() const override;
    QString durationString() const override;

    playback::PlayState playState() const override { return state_; }
    bool handingOver() const override { return handingOver_; }

    bool mute() const override { return mute_; }
    void setMute(bool on) override;

    bool loop() const override { return loop_; }
    void setLoop(bool on) override;

    void setProxySettings(int mode) override;
    void setProxyName(const QString& host) override;
    void setProxyPort(int port) override;

    // The libmpv client API version, "major.minor".
    QString versionInfo() const override;

    void setVolume(int percent) override;
    // The player's own volume as libmpv holds it now (0 to 100); before the core is made
    // the volume it will start with; -1 when the core cannot be made.
    int volume() const;

private:
    // Where the open item stands, as far as this player has asked for it.
    // Handover: the item played to its end and mpv goes on to the queued one.
    enum class Phase { None, Opening, Loaded, Handover, Ended, Failed, Stopped };

    // Starts making the mpv core on its own thread, once.
    void makeCore();
    // Takes the core made on that thread (null: it could not be made) and sends it what
    // was asked meanwhile.
    void adoptCore();
    // Called from an mpv thread; posts drainEvents() to the UI thread.
    static void wakeup(void* self);
    // Handles every queued mpv event, on the UI thread.
    void drainEvents();
    void handleEvent(const mpv_event& event);
    // Opens url_, paused or not: at once, or once the core is made.
    void load(bool paused);
    // Sends loadfile for url_, paused as paused_ says.
    void sendLoad();
    // Sends the append of the queued item.
    void sendAppend();
    // Sends a command without waiting for it.
    void command(std::initializer_list<const char*> args, uint64_t tag = 0);
    void setFlag(const char* name, bool on);
    // The mpv "http-proxy" value for the current proxy settings.
    QString proxyValue() const;
    void applyProxy();
    // Whether an event about playlist entry `entry` belongs to the open item.
    bool isCurrent(int64_t entry) const;
    // Forgets the queued item; mpv's playlist is left as it is, and whatever was appended
    // for the open item stays apart from it.
    void forgetQueued();
    // Drops whatever was queued for the open item from mpv's playlist.
    void dropQueued();
    // Reports the end of the open item (8, then 1); false when a slot changed the item.
    bool reportEnd();
    // mpv has started the queued item: reports the end and takes the queued item as open.
    void takeQueued(int64_t entry);
    // mpv has started queued entry `entry`: waits until its sound is heard.
    void awaitHeard(int64_t entry);
    // One look at mpv's audible position while the queued item waits to be heard.
    void checkHeard();
    // The queued item is heard (or must be taken now): takes it as open.
    void takeHeard();
    // Fires lengthChanged() when duration() differs from what was last told.
    void noteLength();
    // The state that follows from the phase and the cached properties.
    playback::PlayState derivedState() const;
    // Sets the state and fires playStateChanged when it changed.
    void setState(playback::PlayState state);
    void updateState();

    // "ao" list and extra options as handed in.
    QString audioOutput_;
    std::vector<std::pair<QByteArray, QByteArray>> extraOptions_;
    // Client API version found by a start-up check, 0 when unknown.
    unsigned long knownVersion_ = 0;
    // The mpv core: null until the first item is opened and it is made, or when it could
    // not be made.
    mpv_handle* mpv_ = nullptr;
    // Makes the core; joined before this object goes. Its result is read once it is joined.
    std::thread maker_;
    mpv_handle* made_ = nullptr;
    // An item opened while the core is made waits to be sent to it.
    bool loadWaiting_ = false;
    // The core could not be made; it is not tried again.
    bool coreFailed_ = false;
    // The player's own volume (0 to 100) the core starts with; -1 leaves mpv's own.
    int volume_ = -1;
    // The item last opened, as handed in.
    QByteArray url_;
    playback::MediaSource source_ = playback::MediaSource::Web;  // what url_ must be
    // The reported play state.
    playback::PlayState state_ = playback::PlayState::Undefined;
    // Where the open item stands.
    Phase phase_ = Phase::None;
    // Whether the open item is held paused (we are the only ones to pause it).
    bool paused_ = true;
    // The first audio of the loaded item is ready (mpv's playback restart).
    bool restarted_ = false;
    // Copy of "paused-for-cache": mpv waits for its network cache.
    bool pausedForCache_ = false;
    // Copy of mpv's "duration" (0 when unavailable); shown only while our item is loaded.
    double duration_ = 0;
    // The position last read from the core for the open item.
    mutable double position_ = 0;
    // Copy of "seekable": an endless live stream is not.
    bool seekable_ = false;
    // Mute and loop as last set.
    bool mute_ = false;
    bool loop_ = false;
    // Serial of the last loadfile sent; its reply names the item's playlist entry.
    uint64_t loadSerial_ = 0;
    // A loadfile is sent but not yet answered: every item event is stale until then.
    bool loadPending_ = false;
    // First playlist entry of the open item; entries a playlist expands into come after it.
    int64_t firstEntry_ = -1;
    // Playlist entry of the last START_FILE.
    int64_t activeEntry_ = -1;
    // The queued item as handed in; empty when none.
    QByteArray nextUrl_;
    playback::MediaSource nextSource_ = playback::MediaSource::Web;
    // Serial of the last append sent; its reply names the queued item's playlist entry.
    uint64_t nextSerial_ = 0;
    // Playlist entry of the queued item; -1 until its append is answered.
    int64_t nextEntry_ = -1;
    // Something was appended for the open item (until another item opens); entries from
    // the first of those on (queuedFloor_, once answered) never belong to the open item.
    bool appended_ = false;
    int64_t queuedFloor_ = INT64_MAX;
    // The queued entry mpv has started but whose sound is not heard yet; -1 when none.
    // What mpv told of it meanwhile (loaded, first audio ready) is applied once it is taken.
    int64_t heardEntry_ = -1;
    bool heardLoaded_ = false;
    bool heardRestarted_ = false;
    // Unpaused milliseconds waited for it; past a limit it is taken anyway.
    int heardWaitedMs_ = 0;
    QTimer heardTimer_;
    // The ending item's length, shown until the queued one is heard.
    double handoverLength_ = 0;
    // The end of the open item is being reported in a gapless move to the queued one.
    bool handingOver_ = false;
    // duration() as last told by lengthChanged().
    double toldLength_ = 0;
    // Proxy settings: mode 0 none, 2 manual; host and port of the manual proxy.
    int proxyMode_ = 0;
    QString proxyHost_;
    int proxyPort_ = 0;
};

}  // namespace tb::platform
