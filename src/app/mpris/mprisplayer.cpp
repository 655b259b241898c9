/*
 * Serves the MPRIS player interface on the session bus. Properties are read from the transport,
 * the current item, the lyrics and the player, and each command goes to the transport only when
 * the matching Can property a client sees is true. Qt relays no signals here: the constructor ties
 * each source of change to refresh(), which takes a snapshot of every property, compares it with
 * announced_ and sends one PropertiesChanged with only the differences. track_ counts item changes
 * so each item gets its own track id.
 */
#include "app/mpris/mprisplayer.h"

#include "core/catalogue/cataloguelistmodel.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/lyrictext.h"
#include "core/playback/playback.h"
#include "core/playback/songentry.h"
#include "core/playback/transport.h"

#include <QDBusMessage>
#include <QFile>
#include <QUrl>

#include <cmath>

namespace tb::gui {

namespace {

using playback::PlayState;

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackPrefix = QStringLiteral("/org/mpris/MediaPlayer2/tonebrook/track/");

// An address as the player has it may hold raw bytes above 0x7F (the address encoding leaves
// a GBK 0x80 alone); a bus string must be UTF-8, so those bytes are escaped too.
QString addressText(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Every byte outside 0x21–0x7E becomes an upper-case %XX, space included: a space gives
        // %20 and 0x80 gives %80, while 'a' passes through unchanged.
        if (b < 0x21 || b > 0x7E)
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(c);
    }
    return out;
}

}  // namespace

const QString MprisPlayer::kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

MprisPlayer::MprisPlayer(QObject* owner, const QDBusConnection& bus, const MprisParts& parts)
    : QDBusAbstractAdaptor(owner),
      bus_(bus),
      parts_(parts),
      player_(parts.player) {
    // Signals are sent by refresh(), never by Qt on its own.
    setAutoRelaySignals(false);
    using playback::Transport;
    Transport* transport = parts_.transport;
    const auto again = [this] { refresh(); };
    connect(parts_.playback, &playback::Playback::nowPlayingChanged, this, [this] {
        // The counter rises before refresh, so Metadata carries a new trackid and a SetPosition
        // aimed at the previous item is refused.
        ++track_;
        refresh();
    });
    connect(transport, &Transport::seeked, this, [this](double seconds) {
        // Seeked carries microseconds: 1.5 s goes out as 1500000.
        emit Seeked(qlonglong(seconds * 1e6));
        refresh();
    });
    connect(transport, &Transport::modeShown, this, again);
    connect(transport, &Transport::volumeChanged, this, again);
    connect(parts_.lyrics, &lyrics::Lyrics::textChanged, this, again);
    if (player_) {
        connect(player_, &ports::MediaPlayer::playStateChanged, this, again);
        // The length (and with it CanSeek) may come after the item plays, and the position
        // ticks sleep while no window shows: the player says when it changes.
        connect(player_, &ports::MediaPlayer::lengthChanged, this, again);
    }
    if (parts_.favourites) {
        QAbstractItemModel* rows = parts_.favourites;
        connect(rows, &QAbstractItemModel::modelReset, this, again);
        connect(rows, &QAbstractItemModel::rowsInserted, this, again);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, again);
    }
    // The starting snapshot is only a baseline; nothing is sent now, and the first refresh sends
    // just what differs from it.
    announced_ = snapshot();
}

bool MprisPlayer::loggedIn() const {
    // With no login check given, every command counts.
    return !parts_.loggedIn || parts_.loggedIn();
}

bool MprisPlayer::hasItem() const {
    return !parts_.playback->current().url.isEmpty();
}

bool MprisPlayer::playing() const {
    return playbackStatus() == QLatin1String("Playing");
}

QString MprisPlayer::playbackStatus() const {
    if (!player_ || !hasItem())
        return QStringLiteral("Stopped");
    // In a gapless move the sound goes on as it was.
    if (player_->handingOver() && announced_.contains(QStringLiteral("PlaybackStatus")))
        return announced_.value(QStringLiteral("PlaybackStatus")).toString();
    // Buffering, waiting, transitioning and reconnecting all count as Playing to a listener; any
    // state not listed is Stopped.
    switch (player_->playState()) {
    case PlayState::Playing:
    case PlayState::Buffering:
    case PlayState::Waiting:
    case PlayState::Transitioning:
    case PlayState::Reconnecting: return QStringLiteral("Playing");
    case PlayState::Paused: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

QString MprisPlayer::loopStatus() const {
    return playback::playModeInfo(parts_.transport->loopMode()).mprisLoop.toString();
}

void MprisPlayer::setLoopStatus(const QString& status) {
    if (!loggedIn() || status == loopStatus())
        return;
    // A status no mode shows ("None": a list always goes round) leaves the mode as it is.
    auto mode = playback::playModeFor(status, shuffle());
    // The current shuffle setting is kept if a mode pairs it with the asked status; otherwise an
    // unshuffled mode with that status is tried.
    if (!mode)
        mode = playback::playModeFor(status, false);
    if (mode)
        parts_.transport->setMode(*mode);
}

bool MprisPlayer::shuffle() const {
    return playback::playModeInfo(parts_.transport->loopMode()).mprisShuffle;
}

void MprisPlayer::setShuffle(bool on) {
    if (!loggedIn() || on == shuffle())
        return;
    // The loop status is kept if a mode pairs it with the asked shuffle; otherwise the Playlist
    // loop with that shuffle is tried.
    auto mode = playback::playModeFor(loopStatus(), on);
    if (!mode)
        mode = playback::playModeFor(u"Playlist", on);
    if (mode)
        parts_.transport->setMode(*mode);
}

QString MprisPlayer::trackId() const {
    return hasItem() ? kTrackPrefix + QString::number(track_) : kNoTrack;
}

qlonglong MprisPlayer::length() const {
    if (!player_ || !hasItem())
        return 0;
    const double seconds = player_->duration();
    // NaN, infinite, zero or negative durations report 0, which also makes canSeek false and
    // leaves mpris:length out.
    return std::isfinite(seconds) && seconds > 0 ? qlonglong(seconds * 1e6) : 0;
}

QVariantMap MprisPlayer::metadata() const {
    QVariantMap data;
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!hasItem())
        return data;
    const playback::CurrentItem& item = parts_.playback->current();
    // An item without a title is named by its now-playing text.
    data.insert(QStringLiteral("xesam:title"), item.title.isEmpty() ? item.nowPlaying : item.title);
    if (!item.singer.isEmpty())
        data.insert(QStringLiteral("xesam:artist"), QStringList{item.singer});
    if (!item.album.isEmpty())
        data.insert(QStringLiteral("xesam:album"), item.album);
    data.insert(QStringLiteral("xesam:url"),
                item.songId == playback::kLocalId
                    ? QUrl::fromLocalFile(QFile::decodeName(item.url)).toString(QUrl::FullyEncoded)
                    : addressText(item.url));
    if (const qlonglong us = length(); us > 0)
        data.insert(QStringLiteral("mpris:length"), us);
    if (parts_.lyrics) {
        // Rebuilt only when the timeline was replaced: the position ticks ask ten times a second.
        const lyrics::Timeline& timeline = parts_.lyrics->timeline();
        // Generation is compared instead of the text, so the plain lyrics are rebuilt once per new
        // timeline.
        if (timeline.generation() != lyricsGeneration_) {
            lyricsGeneration_ = timeline.generation();
            lyricsText_ = lyrics::plainLyrics(*timeline.snapshot());
        }
        if (!lyricsText_.isEmpty())
            data.insert(QStringLiteral("xesam:asText"), lyricsText_);
    }
    return data;
}

double MprisPlayer::volume() const {
    // The transport's 0–255 scale maps to 0–1: 128 reports about 0.502.
    return parts_.transport->volume() / 255.0;
}

void MprisPlayer::setVolume(double volume) {
    if (!loggedIn() || std::isnan(volume))
        return;
    // Out-of-range values are clamped: 1.7 gives 255, and 0.5 gives 127.5, which rounds to 128.
    // NaN is refused above.
    parts_.transport->setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 255)));
}

qlonglong MprisPlayer::position() const {
    if (!player_ || !hasItem())
        return 0;
    const double seconds = player_->currentPosition();
    return std::isfinite(seconds) && seconds > 0 ? qlonglong(seconds * 1e6) : 0;
}

bool MprisPlayer::canGoNext() const {
    // Next is possible only while the favourites list has rows.
    return loggedIn() && parts_.favourites && parts_.favourites->rowCount() > 0;
}

bool MprisPlayer::canPlay() const {
    return loggedIn() && hasItem() && player_;
}

bool MprisPlayer::canSeek() const {
    return canPlay() && length() > 0;
}

void MprisPlayer::Next() {
    if (canGoNext())
        parts_.transport->next();
}

void MprisPlayer::Previous() {
    if (canGoPrevious())
        parts_.transport->previous();
}

void MprisPlayer::Pause() {
    // Pause is sent only while the status is Playing, so a second Pause does nothing.
    if (canPause() && playing())
        parts_.transport->pause();
}

void MprisPlayer::PlayPause() {
    if (!canPlay())
        return;
    if (playing())
        parts_.transport->pause();
    else
        parts_.transport->play();
}

void MprisPlayer::Stop() {
    if (canPlay())
        parts_.transport->stop();
}

void MprisPlayer::Play() {
    if (canPlay() && !playing())
        parts_.transport->play();
}

void MprisPlayer::Seek(qlonglong offset) {
    if (!canSeek())
        return;
    const qlonglong end = length();
    const qlonglong now = position();
    // Added with care: a client may send the largest offsets there are.
    const qlonglong target = offset > end - now ? end + 1 : std::max<qlonglong>(0, now + offset);
    if (target > end) {
        Next();
        return;
    }
    parts_.transport->seek(double(target) / 1e6);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& id, qlonglong at) {
    // The id must be the current trackId, so a request for an item that has already changed is
    // ignored, as is a position past the end.
    if (!canSeek() || id.path() != trackId() || at < 0 || at > length())
        return;
    parts_.transport->seek(double(at) / 1e6);
}

QVariantMap MprisPlayer::snapshot() const {
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Rate"), rate()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), volume()},
        {QStringLiteral("MinimumRate"), rate()},
        {QStringLiteral("MaximumRate"), rate()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
        {QStringLiteral("CanControl"), canControl()},
    };
}

void MprisPlayer::refresh() {
    // A gapless move is told as one change once it is done: the end it reports on the way
    // (stopped, no length) never reached the listener's ears.
    if (player_ && player_->handingOver())
        return;
    // Every property is read fresh, metadata included, which is why metadata caches its lyrics
    // text.
    const QVariantMap now = snapshot();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key not yet announced compares as an empty QVariant, so it is always sent.
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The snapshot is stored even when nothing changed, so the next comparison starts from the
    // current state.
    announced_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow the Properties signal: interface name, the changed values, and an empty
    // list of invalidated names.
    signal << kInterface << changed << QStringList();
    // A bus that has gone away takes nothing; the player goes on without it.
    bus_.send(signal);
}

}  // namespace tb::gui
