#include "platform/mpvplayer.h"

#include "core/playback/playstate.h"
#include "platform/mpvhandle.h"
#include "platform/mpvlibrary.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace tb::platform {

using namespace tb::playback;

namespace {

// Observed properties, told apart by their reply tag.
// The position is not among them: mpv reports it many times a second, and each report would
// wake the UI thread, which reads it only on its 100 ms tick.
enum Observed : uint64_t {
    Duration = 1,
    PausedForCache,
    Seekable,
};

// Reply tag of a loadfile command: this bit plus the load's serial.
constexpr uint64_t kLoadTag = uint64_t(1) << 48;
// Reply tag of an append of the queued item: this bit plus the append's serial.
constexpr uint64_t kQueueTag = uint64_t(1) << 49;

// How often, and for how long at most, the queued item is looked for in what is heard.
constexpr int kHeardPollMs = 10;
constexpr int kHeardLimitMs = 3000;

// The protocols FFmpeg may use for the player's own streams, and no redirect unless an item
// allows one. FFmpeg follows a redirect inside one open, from https to http as readily as
// any other, where no check of ours can see it; so an https item follows none, and an http
// item one (to http or https), after which there is none left to step down with.
constexpr const char* kStreamWhitelist = "protocol_whitelist=[http,https,tcp,tls,httpproxy],max_redirects=0";

// The options of one item's load: the redirect an http item may follow.
const char* itemOptions(const QByteArray& url) {
    if (url.left(5).toLower() == "http:")
        return "stream-lavf-o-append=max_redirects=1,demuxer-lavf-o-append=max_redirects=1";
    return "";
}

// What the player adds to the shared core set-up: no stray files or overlays of its own,
// paused until asked to play, and a stream cache.
constexpr MpvOption kPlayerOptions[] = {
    {"input-vo-keyboard", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"pause", "yes"},
    // Nothing but plain web streams and files from what the service sends: a web playlist
    // opens no entry of a special source nor a local file, and the media library's own
    // network layer speaks HTTP(S) only.
    {"load-unsafe-playlists", "no"},
    {"stream-lavf-o", kStreamWhitelist},
    {"demuxer-lavf-o", kStreamWhitelist},
    // A dead server must not leave the label on "connecting" for a minute.
    {"network-timeout", "15"},
    {"cache", "auto"},
    // The queued item is opened ahead and its audio follows the open item's without a
    // gap; an item of another format reopens the output, as it must.
    {"prefetch-playlist", "yes"},
    {"gapless-audio", "weak"},
    // A stream cache sized for audio: 4 MiB is over 20 s even of CD-quality WAV, and the
    // cache is most of what the client holds while it plays.
    {"demuxer-max-bytes", "4MiB"},
    {"demuxer-max-back-bytes", "1MiB"},
};

// "MM:SS", or "H:MM:SS" from one hour on.
QString clockText(double seconds) {
    const qint64 total = seconds > 0 ? qint64(seconds) : 0;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3").arg(total / 3600).arg(two(total / 60 % 60), two(total % 60));
    return QStringLiteral("%1:%2").arg(two(total / 60), two(total % 60));
}

// The "playlist_entry_id" of a loadfile reply, or -1.
int64_t entryOf(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return -1;
    const mpv_node_list* map = result.u.list;
    for (int i = 0; i < map->num; ++i) {
        if (std::strcmp(map->keys[i], "playlist_entry_id") == 0 && map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    }
    return -1;
}

}  // namespace

MpvPlayer::MpvPlayer(QObject* parent, const QString& audioOutput,
                     std::vector<std::pair<QByteArray, QByteArray>> extraOptions)
    : tb::ports::MediaPlayer(parent),
      audioOutput_(audioOutput),
      extraOptions_(std::move(extraOptions)) {
    heardTimer_.setInterval(kHeardPollMs);
    connect(&heardTimer_, &QTimer::timeout, this, &MpvPlayer::checkHeard);
}

void MpvPlayer::makeCore() {
    if (maker_.joinable() || mpv_ || coreFailed_)
        return;
    maker_ = std::thread([this, audioOutput = audioOutput_, extra = extraOptions_] {
        // Opening libmpv and making a core take long enough to be seen as a frozen window.
        const MpvLibrary* library = MpvLibrary::shared();
        std::vector<MpvOption> options(std::begin(kPlayerOptions), std::end(kPlayerOptions));
        for (const auto& [name, value] : extra)
            options.emplace_back(name.constData(), value.constData());
        made_ = library ? createMpvHandle(*library, audioOutput, options) : nullptr;
        // The destructor joins this thread first, so the object is still there to post to.
        QMetaObject::invokeMethod(
            this, [this] { adoptCore(); }, Qt::QueuedConnection);
    });
}

void MpvPlayer::adoptCore() {
    maker_.join();
    mpv_ = std::exchange(made_, nullptr);
    const bool waiting = std::exchange(loadWaiting_, false);
    if (!mpv_) {
        coreFailed_ = true;
        if (waiting) {
            phase_ = Phase::Failed;
            restarted_ = false;
            updateState();
        }
        return;
    }
    const MpvLibrary* library = MpvLibrary::shared();
    library->observeProperty(mpv_, Duration, "duration", MPV_FORMAT_DOUBLE);
    library->observeProperty(mpv_, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    library->observeProperty(mpv_, Seekable, "seekable", MPV_FORMAT_FLAG);
    // What was set while the core was made.
    applyProxy();
    if (mute_)
        setFlag("mute", true);
    if (loop_)
        setLoop(true);
    if (volume_ >= 0)
        setVolume(volume_);
    library->setWakeupCallback(mpv_, &MpvPlayer::wakeup, this);
    if (waiting) {
        sendLoad();
        if (!nextUrl_.isEmpty())
            sendAppend();
    }
}

MpvPlayer::~MpvPlayer() {
    if (maker_.joinable()) {
        maker_.join();
        // A core made for a player that is going: its hand-over dies with us, and the core
        // is ended below like an adopted one.
        QCoreApplication::removePostedEvents(this);
        mpv_ = std::exchange(made_, nullptr);
    }
    if (!mpv_)
        return;
    // Once this returns no mpv thread is inside wakeup(); a drain already
    // queued dies with this object.
    const MpvLibrary* library = MpvLibrary::shared();
    library->setWakeupCallback(mpv_, nullptr, nullptr);
    library->terminateDestroy(mpv_);
    mpv_ = nullptr;
}

bool MpvPlayer::isAvailable(bool keepHandle) {
    const MpvLibrary* library = MpvLibrary::shared();
    if (!library)
        return false;
    mpv_handle* mpv = createMpvHandle(*library, QStringLiteral("null"), kPlayerOptions);
    if (!mpv)
        return false;
    if (!keepHandle)
        library->terminateDestroy(mpv);
    return true;
}

void MpvPlayer::wakeup(void* self) {
    auto* player = static_cast<MpvPlayer*>(self);
    QMetaObject::invokeMethod(
        player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    QPointer<MpvPlayer> alive(this);
    while (alive && mpv_) {
        mpv_event* event = MpvLibrary::shared()->waitEvent(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvPlayer::handleEvent(const mpv_event& event) {
    // Everything needed is copied out before a state is set: a slot may run
    // the event loop, which drains again and frees this event.
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        const bool has = property->format != MPV_FORMAT_NONE && property->data;
        const double number =
            has && property->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property->data) : 0;
        const bool flag =
            has && property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) != 0;
        switch (event.reply_userdata) {
        case Duration:
            duration_ = number > 0 ? number : 0;
            noteLength();
            break;
        case PausedForCache:
            pausedForCache_ = flag;
            updateState();
            break;
        case Seekable:
            seekable_ = flag;
            noteLength();
            break;
        default: break;
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        if (event.reply_userdata & kQueueTag) {
            const int64_t entry =
                event.error < 0 ? -1 : entryOf(static_cast<const mpv_event_command*>(event.data)->result);
            // An append for an earlier item is answered before the open item's own load.
            if (!loadPending_ && firstEntry_ >= 0 && entry > firstEntry_)
                queuedFloor_ = std::min(queuedFloor_, entry);
            if ((event.reply_userdata & ~kQueueTag) == nextSerial_ && !nextUrl_.isEmpty())
                nextEntry_ = entry;
            break;
        }
        if (!(event.reply_userdata & kLoadTag) || (event.reply_userdata & ~kLoadTag) != loadSerial_)
            break;
        loadPending_ = false;
        firstEntry_ =
            event.error < 0 ? -1 : entryOf(static_cast<const mpv_event_command*>(event.data)->result);
        if (firstEntry_ < 0 && phase_ == Phase::Opening) {
            phase_ = Phase::Failed;
            updateState();
        }
        break;
    }
    case MPV_EVENT_START_FILE: {
        activeEntry_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        if (phase_ == Phase::Handover && activeEntry_ == nextEntry_) {
            awaitHeard(activeEntry_);
            break;
        }
        // A playlist the item expanded into goes on with its next entry after
        // an end or failure; a stop ends it all.
        if (!isCurrent(activeEntry_) || phase_ == Phase::Stopped || phase_ == Phase::None)
            break;
        phase_ = Phase::Opening;
        restarted_ = false;
        updateState();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (heardEntry_ >= 0 && activeEntry_ == heardEntry_) {
            heardLoaded_ = true;
            break;
        }
        if (!isCurrent(activeEntry_) || phase_ != Phase::Opening)
            break;
        phase_ = Phase::Loaded;
        updateState();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (heardEntry_ >= 0 && activeEntry_ == heardEntry_) {
            heardRestarted_ = true;
            break;
        }
        if (!isCurrent(activeEntry_) || phase_ != Phase::Loaded)
            break;
        restarted_ = true;
        updateState();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        const int reason = end->reason;
        const int inserted = end->playlist_insert_num_entries;
        // A queued item that ends before it was heard is taken first, so its end is its own.
        if (heardEntry_ >= 0 && end->playlist_entry_id == heardEntry_) {
            const uint64_t serial = loadSerial_;
            QPointer<MpvPlayer> alive(this);
            takeHeard();
            if (!alive || serial + 1 != loadSerial_)
                break;
        }
        if (!isCurrent(end->playlist_entry_id) || (phase_ != Phase::Opening && phase_ != Phase::Loaded))
            break;
        restarted_ = false;
        switch (reason) {
        case MPV_END_FILE_REASON_EOF:
            if (nextEntry_ >= 0) {
                // mpv goes on to the queued item; its start reports this end.
                handoverLength_ = duration();
                phase_ = Phase::Handover;
                break;
            }
            // mpv must not go on to an item dropped meanwhile.
            if (appended_)
                command({"stop"});
            forgetQueued();
            phase_ = Phase::Ended;
            reportEnd();
            break;
        case MPV_END_FILE_REASON_ERROR:
            // A failed item is followed as the caller decides, not by what was queued.
            if (appended_)
                command({"stop"});
            forgetQueued();
            phase_ = Phase::Failed;
            updateState();
            break;
        case MPV_END_FILE_REASON_STOP:
            phase_ = Phase::Stopped;
            updateState();
            break;
        case MPV_END_FILE_REASON_REDIRECT:
            // A playlist: its entries follow as new items of their own,
            // unless it was empty.
            if (inserted <= 0) {
                phase_ = Phase::Failed;
                updateState();
            }
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

bool MpvPlayer::isCurrent(int64_t entry) const {
    if (loadPending_ || firstEntry_ < 0 || entry < firstEntry_)
        return false;
    // Entries from the first append on are never the open item's; until that append is
    // answered only the item's own entry is sure to be.
    return !appended_ || entry == firstEntry_ || (queuedFloor_ != INT64_MAX && entry < queuedFloor_);
}

bool MpvPlayer::reportEnd() {
    const uint64_t serial = loadSerial_;
    QPointer<MpvPlayer> alive(this);
    setState(PlayState::MediaEnded);
    // The slot of 8 may have deleted the player or opened the next item.
    if (!alive || phase_ != Phase::Ended || serial != loadSerial_)
        return false;
    updateState();
    return alive && phase_ == Phase::Ended && serial == loadSerial_;
}

void MpvPlayer::awaitHeard(int64_t entry) {
    heardEntry_ = entry;
    heardLoaded_ = false;
    heardRestarted_ = false;
    heardWaitedMs_ = 0;
    heardTimer_.start();
    checkHeard();
}

void MpvPlayer::checkHeard() {
    if (heardEntry_ < 0 || phase_ != Phase::Handover || !mpv_) {
        heardTimer_.stop();
        return;
    }
    // Negative until the output has played out what it held of the ending item.
    double heard = -1;
    const bool known = MpvLibrary::shared()->getProperty(mpv_, "audio-pts", MPV_FORMAT_DOUBLE, &heard) >= 0 &&
                       std::isfinite(heard);
    if (!paused_)
        heardWaitedMs_ += kHeardPollMs;
    // An output that tells nothing must not hold the change back for good.
    if ((known && heard >= 0) || heardWaitedMs_ >= kHeardLimitMs)
        takeHeard();
}

void MpvPlayer::takeHeard() {
    heardTimer_.stop();
    const int64_t entry = std::exchange(heardEntry_, -1);
    if (entry >= 0 && phase_ == Phase::Handover)
        takeQueued(entry);
}

void MpvPlayer::takeQueued(int64_t entry) {
    const bool loaded = std::exchange(heardLoaded_, false);
    const bool restarted = std::exchange(heardRestarted_, false);
    QPointer<MpvPlayer> alive(this);
    handingOver_ = true;
    phase_ = Phase::Ended;
    const bool ended = reportEnd();
    if (!alive)
        return;
    if (!ended) {
        handingOver_ = false;
        return;
    }
    url_ = std::exchange(nextUrl_, QByteArray());
    source_ = nextSource_;
    firstEntry_ = entry;
    loadPending_ = false;
    nextEntry_ = -1;
    appended_ = false;
    queuedFloor_ = INT64_MAX;
    // What mpv told of the item while it waited to be heard.
    restarted_ = loaded && restarted;
    position_ = 0;
    phase_ = loaded ? Phase::Loaded : Phase::Opening;
    const Phase taken = phase_;
    const uint64_t serial = ++loadSerial_;
    emit queuedStarted();
    if (!alive)
        return;
    if (serial == loadSerial_ && phase_ == taken)
        updateState();
    if (!alive)
        return;
    // What was held back while the move was told goes out once, as it now stands.
    handingOver_ = false;
    toldLength_ = duration();
    emit lengthChanged();
}

void MpvPlayer::forgetQueued() {
    heardEntry_ = -1;
    heardTimer_.stop();
    nextUrl_.clear();
    nextEntry_ = -1;
    ++nextSerial_;
}

void MpvPlayer::dropQueued() {
    // Everything but the playing entry goes: what was appended for the open item.
    if (appended_)
        command({"playlist-clear"});
    nextUrl_.clear();
    nextEntry_ = -1;
    ++nextSerial_;
}

void MpvPlayer::setNextUrl(const QByteArray& url, playback::MediaSource source) {
    if (url == nextUrl_ && source == nextSource_)
        return;
    if (phase_ == Phase::Handover) {
        // mpv is already on the queued item, which is no longer wanted: the open item ends
        // here as if nothing had been queued.
        command({"stop"});
        forgetQueued();
        phase_ = Phase::Ended;
        reportEnd();
        return;
    }
    dropQueued();
    if (url.isEmpty() || (phase_ != Phase::Opening && phase_ != Phase::Loaded) ||
        !playback::mayOpen(url, source))
        return;
    nextUrl_ = url;
    nextSource_ = source;
    // Before the core is made, it goes after the open item's load.
    if (mpv_)
        sendAppend();
}

void MpvPlayer::sendAppend() {
    QByteArray target = nextUrl_;
    if (target.startsWith('-'))
        target.prepend("./");
    appended_ = true;
    command({"loadfile", target.constData(), "append", itemOptions(target)}, kQueueTag | nextSerial_);
}

void MpvPlayer::command(std::initializer_list<const char*> args, uint64_t tag) {
    if (!mpv_)
        return;
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    MpvLibrary::shared()->commandAsync(mpv_, tag, argv.data());
}

void MpvPlayer::setFlag(const char* name, bool on) {
    if (!mpv_)
        return;
    int flag = on ? 1 : 0;
    MpvLibrary::shared()->setPropertyAsync(mpv_, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::load(bool paused) {
    // A new item: mpv's playlist is replaced or stopped, and the queue with it.
    forgetQueued();
    appended_ = false;
    queuedFloor_ = INT64_MAX;
    if (!playback::mayOpen(url_, source_)) {
        // Never handed to mpv: whatever was open closes, and the item fails. No event of
        // an earlier load is taken for this item.
        command({"stop"});
        ++loadSerial_;
        loadPending_ = true;
        loadWaiting_ = false;
        paused_ = paused;
        phase_ = Phase::Failed;
        restarted_ = false;
        return;
    }
    loadWaiting_ = false;
    if (coreFailed_) {
        // Without a core nothing can open: the item fails at once.
        paused_ = paused;
        phase_ = Phase::Failed;
        restarted_ = false;
        return;
    }
    paused_ = paused;
    phase_ = Phase::Opening;
    restarted_ = false;
    position_ = 0;
    if (!mpv_) {
        // Sent once the core is made, as it then stands.
        loadWaiting_ = true;
        makeCore();
        return;
    }
    sendLoad();
}

void MpvPlayer::sendLoad() {
    // The bytes go as they came. loadfile reads "-" as standard input; a local path of
    // that form is a file.
    QByteArray target = url_;
    if (target.startsWith('-'))
        target.prepend("./");
    setFlag("pause", paused_);
    ++loadSerial_;
    loadPending_ = true;
    command({"loadfile", target.constData(), "replace", itemOptions(target)}, kLoadTag | loadSerial_);
}

void MpvPlayer::setUrl(const QByteArray& url, playback::MediaSource source) {
    url_ = url;
    source_ = source;
    if (url_.isEmpty()) {
        command({"stop"});
        forgetQueued();
        loadWaiting_ = false;
        phase_ = Phase::None;
    } else {
        load(true);
    }
    updateState();
}

void MpvPlayer::play() {
    // In a handover the sound already goes on into the queued item.
    if (url_.isEmpty() || phase_ == Phase::Handover)
        return;
    if (phase_ == Phase::Opening || phase_ == Phase::Loaded) {
        paused_ = false;
        setFlag("pause", false);
    } else {
        load(false);
    }
    updateState();
}

void MpvPlayer::pause() {
    if (phase_ != Phase::Opening && phase_ != Phase::Loaded && phase_ != Phase::Handover)
        return;
    paused_ = true;
    setFlag("pause", true);
    updateState();
}

void MpvPlayer::stop() {
    if (phase_ == Phase::None)
        return;
    command({"stop"});
    forgetQueued();
    loadWaiting_ = false;
    phase_ = Phase::Stopped;
    restarted_ = false;
    updateState();
}

void MpvPlayer::setCurrentPosition(double seconds) {
    if (phase_ != Phase::Loaded || !seekable_)
        return;
    if (seconds < 0)
        seconds = 0;
    if (duration_ > 0 && seconds > duration_)
        seconds = duration_;
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    // mpv answers the position with the target from here on while it seeks.
    command({"seek", target.constData(), "absolute"});
}

double MpvPlayer::currentPosition() const {
    // The ending item is still heard: its last position stands.
    if (phase_ == Phase::Handover)
        return position_;
    if (phase_ != Phase::Loaded || !mpv_)
        return 0;
    // A read of the core's state, which takes no waiting on the stream. Once the item has
    // run out mpv has no position, until its end is drained here: the last one read stands.
    double position = 0;
    if (MpvLibrary::shared()->getProperty(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0 &&
        std::isfinite(position))
        position_ = std::max(position, 0.0);
    return position_;
}

QString MpvPlayer::currentPositionString() const {
    return clockText(currentPosition());
}

double MpvPlayer::duration() const {
    if (phase_ == Phase::Handover)
        return handoverLength_;
    return phase_ == Phase::Loaded && seekable_ ? duration_ : 0;
}

void MpvPlayer::noteLength() {
    if (handingOver_)
        return;
    const double length = duration();
    if (length == toldLength_)
        return;
    toldLength_ = length;
    emit lengthChanged();
}

void MpvPlayer::updateState() {
    setState(derivedState());
    noteLength();
}

QString MpvPlayer::durationString() const {
    const double length = duration();
    return length > 0 ? clockText(length) : QString();
}

void MpvPlayer::setMute(bool on) {
    mute_ = on;
    setFlag("mute", on);
}

void MpvPlayer::setLoop(bool on) {
    loop_ = on;
    if (!mpv_)
        return;
    const char* value = on ? "inf" : "no";
    MpvLibrary::shared()->setPropertyAsync(mpv_, 0, "loop-file", MPV_FORMAT_STRING, &value);
}

void MpvPlayer::setProxySettings(int mode) {
    proxyMode_ = mode;
    applyProxy();
}

void MpvPlayer::setProxyName(const QString& host) {
    proxyHost_ = host.trimmed();
    applyProxy();
}

void MpvPlayer::setProxyPort(int port) {
    proxyPort_ = port;
    applyProxy();
}

QString MpvPlayer::proxyValue() const {
    if (proxyMode_ != 2 || proxyHost_.isEmpty())
        return {};
    QString value = QStringLiteral("http://") + proxyHost_;
    if (proxyPort_ > 0)
        value += QLatin1Char(':') + QString::number(proxyPort_);
    return value;
}

void MpvPlayer::applyProxy() {
    // Takes effect with the next item opened.
    if (!mpv_)
        return;
    const QByteArray proxy = proxyValue().toUtf8();
    const MpvLibrary* library = MpvLibrary::shared();
    library->setPropertyString(mpv_, "http-proxy", proxy.constData());
    // Without a proxy of its own, FFmpeg falls back to the environment's
    // http_proxy; "no proxy" has to mean none. A value that is not an
    // http:// address makes FFmpeg connect directly.
    // The whole list is replaced, so the protocol whitelist goes along each time.
    const QByteArray streamOptions =
        QByteArray(kStreamWhitelist) + (proxy.isEmpty() ? QByteArrayLiteral(",http_proxy=") : QByteArray());
    library->setPropertyString(mpv_, "stream-lavf-o", streamOptions.constData());
}

QString MpvPlayer::versionInfo() const {
    // What the start-up check found, as long as the library is not open here; else the
    // library itself (which opens it).
    unsigned long version = knownVersion_;
    if (mpv_ || version == 0) {
        const MpvLibrary* library = MpvLibrary::shared();
        version = library ? library->clientApiVersion() : 0;
    }
    return QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xffff);
}

void MpvPlayer::setVolume(int percent) {
    volume_ = qBound(0, percent, 100);
    if (!mpv_)
        return;
    double volume = volume_;
    MpvLibrary::shared()->setPropertyAsync(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
}

int MpvPlayer::volume() const {
    if (!mpv_)
        return coreFailed_ ? -1 : (volume_ >= 0 ? volume_ : 100);
    double volume = -1;
    if (MpvLibrary::shared()->getProperty(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume) < 0)
        return -1;
    return int(std::lround(volume));
}

PlayState MpvPlayer::derivedState() const {
    switch (phase_) {
    case Phase::None: return PlayState::Undefined;
    case Phase::Opening: return PlayState::Transitioning;
    case Phase::Loaded:
        if (paused_)
            return PlayState::Paused;
        if (pausedForCache_)
            return PlayState::Buffering;
        return restarted_ ? PlayState::Playing : PlayState::Transitioning;
    // The sound goes on into the queued item: nothing to tell until it starts.
    case Phase::Handover: return state_;
    case Phase::Ended:
    case Phase::Stopped: return PlayState::Stopped;
    case Phase::Failed: return PlayState::Failed;
    }
    return PlayState::Undefined;
}

void MpvPlayer::setState(PlayState state) {
    if (state == state_)
        return;
    state_ = state;
    emit playStateChanged(state);
}

}  // namespace tb::platform
