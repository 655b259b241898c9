/*
 * Plays the media player's part for tests without audio. Each transport call is appended to
 * `calls`, and state changes go out through report(), which emits playStateChanged only when the
 * state differs from the last one reported. A gapless move runs in two steps that the test drives:
 * beginHandover() marks it only when an address is queued, and finishHandover() ends the open
 * item, makes the queued address current, emits queuedStarted and reports Transitioning. setUrl,
 * stop and dropping the queued item mid-handover each cancel a pending move.
 */
#include "support/scriptedplayer.h"

#include <utility>

namespace tb::test {

using playback::PlayState;

namespace {

// Formats whole seconds as zero-padded minutes and seconds: 125.7 gives "02:05", zero or negative
// gives "00:00", and 6000 gives "100:00" because the width of 2 is only a minimum.
QString clock(double seconds) {
    const int total = seconds > 0 ? int(seconds) : 0;
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

void ScriptedPlayer::report(PlayState state) {
    // A repeated state is dropped, so each change reaches listeners once.
    if (state == state_)
        return;
    state_ = state;
    emit playStateChanged(state);
}

void ScriptedPlayer::reportEnd() {
    report(PlayState::MediaEnded);
    report(PlayState::Stopped);
}

void ScriptedPlayer::beginHandover() {
    inHandover_ = !next_.isEmpty();
}

void ScriptedPlayer::finishHandover() {
    // std::exchange clears the flag and returns its old value, so finishHandover without a prior
    // beginHandover, or after the move was cancelled, does nothing.
    if (!std::exchange(inHandover_, false))
        return;
    // handingOver() answers true while the end, queuedStarted and Transitioning are emitted, and
    // false again before lengthChanged.
    handingOver_ = true;
    reportEnd();
    // The queued address becomes current and the queue empties before queuedStarted fires, so
    // url() already answers the new address to its listeners.
    url_ = std::exchange(next_, QByteArray());
    position = 0;
    emit queuedStarted();
    report(PlayState::Transitioning);
    handingOver_ = false;
    emit lengthChanged();
}

void ScriptedPlayer::learnLength(double seconds) {
    length = seconds;
    emit lengthChanged();
}

void ScriptedPlayer::setUrl(const QByteArray& url, playback::MediaSource) {
    calls << QStringLiteral("url:") + QString::fromUtf8(url);
    url_ = url;
    next_.clear();
    inHandover_ = false;
    position = 0;
    // An empty address reports Undefined; any other address reports Transitioning.
    report(url.isEmpty() ? PlayState::Undefined : PlayState::Transitioning);
}

void ScriptedPlayer::setNextUrl(const QByteArray& url, playback::MediaSource) {
    // Queuing the same address again is neither recorded nor acted on; this includes a drop when
    // nothing is queued.
    if (url == next_)
        return;
    calls << QStringLiteral("next:") + QString::fromUtf8(url);
    if (inHandover_) {
        // The player is already on the queued item, which is no longer wanted: the open
        // item ends here.
        inHandover_ = false;
        next_.clear();
        reportEnd();
        return;
    }
    next_ = url;
}

void ScriptedPlayer::play() {
    calls << QStringLiteral("play");
    if (!url_.isEmpty())
        report(PlayState::Transitioning);
}

void ScriptedPlayer::pause() {
    calls << QStringLiteral("pause");
    // Only Playing can turn into Paused; in any other state the call is recorded and nothing is
    // reported.
    if (state_ == PlayState::Playing)
        report(PlayState::Paused);
}

void ScriptedPlayer::stop() {
    calls << QStringLiteral("stop");
    next_.clear();
    inHandover_ = false;
    report(PlayState::Stopped);
}

QString ScriptedPlayer::currentPositionString() const {
    return clock(position);
}

QString ScriptedPlayer::durationString() const {
    // A length of zero or less gives an empty string rather than "00:00".
    return length > 0 ? clock(length) : QString();
}

}  // namespace tb::test
