#include "core/playback/transport.h"

#include "core/catalogue/section.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/values.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/ports/mediaplayer.h"
#include "core/ports/volume.h"

#include <QRandomGenerator>

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace tb::playback {

namespace {

using catalogue::CatalogueListModel;

// The status pane's text before any mode is applied.
const QString kDesignStatus = QStringLiteral("循环状态");
// The play state line while a dropped station waits to be opened again, and once it is left.
const QString kReconnectWaiting = QStringLiteral("正在重连（%1秒后）");
const QString kReconnectGaveUp = QStringLiteral("重连失败");

int truncated(double seconds) {
    return std::isfinite(seconds) ? int(seconds) : 0;
}

}  // namespace

Transport::Transport(ports::MediaPlayer* player, ports::Volume* volume, Playback& playback,
                     CatalogueListModel& favourites, config::ConfigDocument& config, QObject* parent)
    : QObject(parent),
      player_(player),
      volume_(volume),
      playback_(playback),
      favourites_(favourites),
      config_(config),
      modeHint_(modeText(PlayMode::LoopList)),
      modeStatus_(kDesignStatus) {
    if (player_) {
        connect(player_, &ports::MediaPlayer::playStateChanged, this, &Transport::playStateChanged);
        connect(player_, &ports::MediaPlayer::queuedStarted, this, &Transport::queuedStarted);
    }
    songTime_.setInterval(100);
    connect(&songTime_, &QTimer::timeout, this, &Transport::tick);
    songTime_.start();
    zidong_.setInterval(1);
    zidong_.setSingleShot(true);
    connect(&zidong_, &QTimer::timeout, this, &Transport::autoNext);
    // Row numbers of failures and of the queued row mean nothing once the rows change.
    const auto forgetFailures = [this] {
        failedRows_.clear();
        dropQueued();
        QMetaObject::invokeMethod(this, &Transport::queueNext, Qt::QueuedConnection);
    };
    connect(&favourites_, &QAbstractItemModel::modelReset, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsInserted, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsRemoved, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsMoved, this, forgetFailures);
    volumePosition_ = startVolume();
    connect(&reconnect_, &Reconnect::attemptDue, this, &Transport::reopenStation);
    // Every start of an item (a list's play request, Play, the favourites) ends the retries;
    // the retries themselves open the station without one.
    connect(&playback_, &Playback::lyricPreparationRequested, &reconnect_, &Reconnect::cancel);
    // Once the start has run its course, the list's view has marked the row it started.
    connect(&playback_, &Playback::lyricPreparationRequested, this, &Transport::queueNext,
            Qt::QueuedConnection);
}

Transport::~Transport() = default;

void Transport::setSongLists(std::vector<CatalogueListModel*> lists) {
    songLists_ = std::move(lists);
}

void Transport::play() {
    playback_.start();
}

void Transport::pause() {
    if (playback_.current().sourceList == catalogue::Radio) {
        stop();
        return;
    }
    if (player_)
        player_->pause();
}

void Transport::stop() {
    stopping_ = true;
    reconnect_.cancel();
    if (player_)
        player_->stop();
    zidong_.stop();
    dropQueued();
}

int Transport::currentFavourite() const {
    for (int row = favourites_.rowCount() - 1; row >= 0; --row) {
        if (favourites_.row(row).icon == CatalogueListModel::NowPlaying)
            return row;
    }
    return -1;
}

void Transport::next() {
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    // The user's command starts a new run of tries, whatever failed before it.
    failedRows_.clear();
    dropQueued();
    favourites_.setIcon(-1, CatalogueListModel::Plain);
    startFavourite(current < 0 || current >= rows - 1 ? 0 : current + 1);
    // Dropping the queued row in the moment of its hand-over ends the row before it, which
    // arms the automatic next song: this start is the next song.
    zidong_.stop();
}

void Transport::previous() {
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    // The user's command starts a new run of tries, whatever failed before it.
    failedRows_.clear();
    dropQueued();
    favourites_.setIcon(-1, CatalogueListModel::Plain);
    startFavourite(current <= 0 ? rows - 1 : current - 1);
    zidong_.stop();
}

void Transport::autoNext() {
    for (CatalogueListModel* list : songLists_) {
        if (list)
            list->setIcon(-1, CatalogueListModel::Plain);
    }
    zidong_.stop();
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    // The row chosen in advance, when it still fits: its draw is the one played.
    const int queued = queuedStillFits() ? queuedRow_ : -1;
    if (queued >= 0)
        queuedRow_ = -1;
    dropQueued();
    favourites_.setIcon(-1, CatalogueListModel::Plain);
    bool drawn = false;
    startFavourite(queued >= 0 ? queued : rowAfter(current, rows, drawn));
}

int Transport::rowAfter(int current, int rows, bool& drawn) {
    drawn = playModeInfo(loopMode_).nextRow == NextRow::Random;
    if (drawn)
        return randomRow(rows);
    return current < 0 || current >= rows - 1 ? 0 : current + 1;
}

int Transport::randomRow(int rows) {
    QStringList& played = playedRows_;
    if (played.size() >= rows)
        played.clear();
    // Fewer numbers than rows are held, so some row is always left to draw.
    QString drawn;
    do {
        drawn = QString::number(QRandomGenerator::global()->bounded(rows));
    } while (played.contains(drawn));
    played.append(drawn);
    return drawn.toInt();
}

PlayRow Transport::playRowOf(int row) const {
    const CatalogueListModel::Row& r = favourites_.row(row);
    const auto cell = [&r](int i) { return i < r.cells.size() ? r.cells[i] : QString(); };
    return PlayRow{r.entry, cell(0), cell(1), cell(2)};
}

void Transport::startFavourite(int row, bool opened) {
    const PlayRow playRow = playRowOf(row);
    favourites_.setIcon(row, CatalogueListModel::NowPlaying);
    // The favourites rule makes the item; the list it is said to come from stays.
    const int source = playback_.current().sourceList;
    if (opened)
        playback_.playOpened(catalogue::Favourites, playRow);
    else
        playback_.playRequest(catalogue::Favourites, playRow);
    playback_.current().sourceList = source;
    emit favouriteStarted(row);
}

bool Transport::queuedStillFits() const {
    return queuedRow_ >= 0 && queuedRow_ < favourites_.rowCount() && queuedMode_ == loopMode_ &&
           favourites_.row(queuedRow_).entry == queuedEntry_ && queuedAfter_ == currentFavourite();
}

void Transport::queueNext() {
    if (!player_)
        return;
    const int rows = favourites_.rowCount();
    const int current = currentFavourite();
    const CurrentItem& item = playback_.current();
    // Only a favourites song the list plays through is followed gaplessly; a station, a
    // catalogue song and repeat-one are left as they are.
    const bool playsThrough = autoAdvance_ && playModeInfo(loopMode_).nextRow != NextRow::Stays &&
                              current >= 0 && catalogue::itemKindInfo(item.kind).playsThrough &&
                              !item.url.isEmpty() && favourites_.row(current).entry == item.entry;
    if (!playsThrough) {
        dropQueued();
        return;
    }
    if (!queuedStillFits()) {
        dropQueued();
        queuedRow_ = rowAfter(current, rows, queuedDrawn_);
        queuedAfter_ = current;
        queuedMode_ = loopMode_;
        queuedEntry_ = favourites_.row(queuedRow_).entry;
    }
    // Again after a resume: the player drops its queued item when it opens its own again.
    const CurrentItem next = playback_.itemFor(catalogue::Favourites, playRowOf(queuedRow_));
    player_->setNextUrl(next.url, next.source);
}

void Transport::dropQueued() {
    if (queuedRow_ >= 0 && queuedDrawn_) {
        const qsizetype drawn = playedRows_.lastIndexOf(QString::number(queuedRow_));
        if (drawn >= 0)
            playedRows_.removeAt(drawn);
    }
    queuedRow_ = -1;
    queuedDrawn_ = false;
    if (player_)
        player_->setNextUrl({}, MediaSource::Web);
}

void Transport::queuedStarted() {
    // The end just reported armed the automatic next song; the player has done its work.
    zidong_.stop();
    if (!queuedStillFits()) {
        // Not the row wanted now: the automatic next song opens the right one.
        autoNext();
        return;
    }
    const int row = std::exchange(queuedRow_, -1);
    queuedDrawn_ = false;
    for (CatalogueListModel* list : songLists_) {
        if (list)
            list->setIcon(-1, CatalogueListModel::Plain);
    }
    favourites_.setIcon(-1, CatalogueListModel::Plain);
    startFavourite(row, true);
}

void Transport::toggleMute() {
    muted_ = !muted_;
    if (player_)
        player_->setMute(muted_);
    emit muteChanged(muted_);
}

QString Transport::modeText(PlayMode mode) {
    return playModeInfo(mode).text.toString();
}

void Transport::applyMode(PlayMode mode) {
    loopMode_ = mode;
    modeHint_ = modeText(mode);
    modeStatus_ = modeHint_;
    const bool repeats = playModeInfo(mode).nextRow == NextRow::Stays;
    autoAdvance_ = !repeats;
    if (player_)
        player_->setLoop(repeats);
    emit modeShown(loopMode_, modeHint_, modeStatus_);
    // The row to follow depends on the mode.
    if (queuedRow_ >= 0 || autoAdvance_)
        QMetaObject::invokeMethod(this, &Transport::queueNext, Qt::QueuedConnection);
}

void Transport::nextMode() {
    setMode(playModeInfo(loopMode_).following);
}

void Transport::setMode(PlayMode mode) {
    applyMode(mode);
    config_.write(config::Key::Loop, QString::number(static_cast<int>(loopMode_)));
    // A failed save leaves the mode in force for this run; the next save writes it.
    std::ignore = config_.save();
}

void Transport::applyStartMode() {
    if (const auto mode = playModeOf(config::loopValue(config_.read(config::Key::Loop)))) {
        applyMode(*mode);
        return;
    }
    loopMode_ = PlayMode::LoopList;
    modeHint_ = modeText(PlayMode::LoopList);
    modeStatus_ = kDesignStatus;
    autoAdvance_ = false;
    emit modeShown(loopMode_, modeHint_, modeStatus_);
    QMetaObject::invokeMethod(this, &Transport::queueNext, Qt::QueuedConnection);
}

int Transport::startVolume() const {
    if (!volume_ || !volume_->available())
        return 255;
    const ports::Volume::Level level = volume_->level();
    return std::max((level.left >> 8) & 0xFF, (level.right >> 8) & 0xFF);
}

void Transport::setVolume(int position) {
    position = std::clamp(position, 0, 255);
    const bool changed = position != volumePosition_;
    volumePosition_ = position;
    if (volume_ && volume_->available())
        volume_->setLevel({position << 8, position << 8});
    else if (player_)
        player_->setVolume((position * 100 + 127) / 255);
    if (changed)
        emit volumeChanged(position);
}

void Transport::seek(double seconds) {
    if (!player_ || !std::isfinite(seconds))
        return;
    player_->setCurrentPosition(seconds);
    emit seeked(seconds);
}

void Transport::tick() {
    if (!player_ || playback_.current().url.isEmpty() || !viewsShown_) {
        // No item, so no position and no lyric moves, or nowhere to show them: no wake-ups
        // until an item starts or a window shows again.
        songTime_.stop();
        return;
    }
    const double position = player_->currentPosition();
    positionMs_ = std::isfinite(position) ? int(position * 1000) : 0;
    emit positionChanged(truncated(player_->duration()), truncated(position),
                         player_->currentPositionString(), player_->durationString());
    if (lyricsShown_)
        emit lyricStep(positionMs_);
}

void Transport::setLyricsShown(bool shown) {
    lyricsShown_ = shown;
}

void Transport::setViewsShown(bool shown) {
    const bool was = viewsShown_;
    viewsShown_ = shown;
    if (!shown)
        return;
    if (!songTime_.isActive())
        songTime_.start();
    // A window that shows again is brought up to date at once, not a tick later.
    if (!was)
        tick();
}

bool Transport::ticking() const {
    return songTime_.isActive();
}

bool Transport::lyricsShown() const {
    return lyricsShown_;
}

std::optional<QString> Transport::stateText(PlayState state) {
    switch (state) {
    case PlayState::Undefined: return QStringLiteral("未知错误");
    case PlayState::Stopped: return QStringLiteral("停止播放");
    case PlayState::Paused: return QStringLiteral("暂停播放");
    case PlayState::Playing: return QStringLiteral("正在播放");
    case PlayState::Buffering: return QStringLiteral("正在缓冲");
    case PlayState::Waiting: return QStringLiteral("正在等候");
    case PlayState::MediaEnded: return QStringLiteral("播放结束");
    case PlayState::Transitioning: return QStringLiteral("正在连接");
    case PlayState::Failed: return QStringLiteral("连接失败");
    case PlayState::Reconnecting: return QStringLiteral("正在重连");
    default: return std::nullopt;
    }
}

void Transport::playStateChanged(PlayState) {
    if (!player_)
        return;
    // Every item that starts changes the state first.
    if (viewsShown_ && !songTime_.isActive())
        songTime_.start();
    // The handler reads the state from the player, as it stands now.
    const PlayState state = player_->playState();
    if (const auto text = stateText(state))
        emit playStateText(*text);
    if (state == PlayState::Playing) {
        failedRows_.clear();
        reconnect_.connected();
    }
    const CurrentItem& item = playback_.current();
    const bool station = catalogue::itemKindInfo(item.kind).liveStream && !item.url.isEmpty();
    if (station && !stopping_ && (state == PlayState::Stopped || state == PlayState::Failed)) {
        radioDropped();
        return;
    }
    if (state == PlayState::Failed)
        itemFailed();
    if (state != PlayState::Stopped) {
        stopping_ = false;
        return;
    }
    if (autoAdvance_ && !stopping_)
        zidong_.start();
}

void Transport::radioDropped() {
    if (reconnect_.waiting())
        return;
    if (!reconnect_.dropped()) {
        emit playStateText(kReconnectGaveUp);
        return;
    }
    reconnectUrl_ = playback_.current().url;
    const auto ms = reconnect_.pause().count();
    emit playStateText(kReconnectWaiting.arg((ms + 999) / 1000));
}

void Transport::reopenStation() {
    const CurrentItem& item = playback_.current();
    if (!player_ || item.url != reconnectUrl_ || !catalogue::itemKindInfo(item.kind).liveStream) {
        reconnect_.cancel();
        return;
    }
    if (const auto text = stateText(PlayState::Reconnecting))
        emit playStateText(*text);
    player_->setUrl(item.url, item.source);
    player_->play();
}

void Transport::itemFailed() {
    if (!autoAdvance_ || stopping_)
        return;
    const int row = currentFavourite();
    if (row >= 0 && favourites_.row(row).entry == playback_.current().entry)
        failedRows_.insert(row);
    // Every row has failed in a row: trying on would only go round the failures again.
    if (int(failedRows_.size()) >= favourites_.rowCount())
        return;
    zidong_.start();
}

}  // namespace tb::playback
