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

#include <algorithm>
#include <cmath>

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
    if (player_)
        connect(player_, &ports::MediaPlayer::playStateChanged, this, &Transport::playStateChanged);
    songTime_.setInterval(100);
    connect(&songTime_, &QTimer::timeout, this, &Transport::tick);
    songTime_.start();
    zidong_.setInterval(1);
    zidong_.setSingleShot(true);
    connect(&zidong_, &QTimer::timeout, this, &Transport::autoNext);
    // Row numbers of failures mean nothing once the rows change.
    const auto forgetFailures = [this] { failedRows_.clear(); };
    connect(&favourites_, &QAbstractItemModel::modelReset, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsInserted, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsRemoved, this, forgetFailures);
    connect(&favourites_, &QAbstractItemModel::rowsMoved, this, forgetFailures);
    volumePosition_ = startVolume();
    connect(&reconnect_, &Reconnect::attemptDue, this, &Transport::reopenStation);
    // Every start of an item (a list's play request, Play, the favourites) ends the retries;
    // the retries themselves open the station without one.
    connect(&playback_, &Playback::lyricPreparationRequested, &reconnect_, &Reconnect::cancel);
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
}

int Transport::currentFavourite() const {
    for (int row = favourites_.rowCount() - 1; row >= 0; --row) {
        if (favourites_.row(row).icon == 1)
            return row;
    }
    return -1;
}

void Transport::next() {
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    favourites_.setIcon(-1, 0);
    startFavourite(current < 0 || current >= rows - 1 ? 0 : current + 1);
}

void Transport::previous() {
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    favourites_.setIcon(-1, 0);
    startFavourite(current <= 0 ? rows - 1 : current - 1);
}

void Transport::autoNext() {
    for (CatalogueListModel* list : songLists_) {
        if (list)
            list->setIcon(-1, 0);
    }
    zidong_.stop();
    const int rows = favourites_.rowCount();
    if (rows == 0)
        return;
    const int current = currentFavourite();
    favourites_.setIcon(-1, 0);
    if (loopMode_ == PlayMode::ShuffleList)
        startFavourite(randomRow(rows));
    else
        startFavourite(current < 0 || current >= rows - 1 ? 0 : current + 1);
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

void Transport::startFavourite(int row) {
    const CatalogueListModel::Row& r = favourites_.row(row);
    const auto cell = [&r](int i) { return i < r.cells.size() ? r.cells[i] : QString(); };
    const PlayRow playRow{r.entry, cell(0), cell(1), cell(2)};
    favourites_.setIcon(row, 1);
    // The favourites rule makes the item; the list it is said to come from stays.
    const int source = playback_.current().sourceList;
    playback_.playRequest(catalogue::Favourites, playRow);
    playback_.current().sourceList = source;
    emit favouriteStarted(row);
}

void Transport::toggleMute() {
    muted_ = !muted_;
    if (player_)
        player_->setMute(muted_);
    emit muteChanged(muted_);
}

QString Transport::modeText(PlayMode mode) {
    switch (mode) {
    case PlayMode::ShuffleList: return QStringLiteral("随机当前收藏夹");
    case PlayMode::RepeatOne: return QStringLiteral("单曲循环");
    default: return QStringLiteral("循环当前收藏夹");
    }
}

void Transport::applyMode(PlayMode mode) {
    loopMode_ = mode;
    modeHint_ = modeText(mode);
    modeStatus_ = modeHint_;
    autoAdvance_ = mode != PlayMode::RepeatOne;
    if (player_)
        player_->setLoop(mode == PlayMode::RepeatOne);
    emit modeShown(loopMode_, modeHint_, modeStatus_);
}

void Transport::nextMode() {
    setMode(loopMode_ == PlayMode::LoopList      ? PlayMode::ShuffleList
            : loopMode_ == PlayMode::ShuffleList ? PlayMode::RepeatOne
                                                 : PlayMode::LoopList);
}

void Transport::setMode(PlayMode mode) {
    applyMode(mode);
    config_.write(config::Play, QStringLiteral("Loop"), QString::number(static_cast<int>(loopMode_)));
    config_.save();
}

void Transport::applyStartMode() {
    const int mode = config::loopValue(config_.read(config::Play, QStringLiteral("Loop")));
    for (const PlayMode known : {PlayMode::LoopList, PlayMode::ShuffleList, PlayMode::RepeatOne})
        if (mode == static_cast<int>(known)) {
            applyMode(known);
            return;
        }
    loopMode_ = PlayMode::LoopList;
    modeHint_ = modeText(PlayMode::LoopList);
    modeStatus_ = kDesignStatus;
    autoAdvance_ = false;
    emit modeShown(loopMode_, modeHint_, modeStatus_);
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
    if (player_ && !playback_.current().url.isEmpty()) {
        const double position = player_->currentPosition();
        positionMs_ = std::isfinite(position) ? int(position * 1000) : 0;
        emit positionChanged(truncated(player_->duration()), truncated(position),
                             player_->currentPositionString(), player_->durationString());
    }
    if (lyricsShown_)
        emit lyricStep(positionMs_);
}

void Transport::setLyricsShown(bool shown) {
    lyricsShown_ = shown;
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
    // The handler reads the state from the player, as it stands now.
    const PlayState state = player_->playState();
    if (const auto text = stateText(state))
        emit playStateText(*text);
    if (state == PlayState::Playing) {
        failedRows_.clear();
        reconnect_.connected();
    }
    const CurrentItem& item = playback_.current();
    const bool station = item.kind == QLatin1String("1") && !item.url.isEmpty();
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
    if (!player_ || item.url != reconnectUrl_ || item.kind != QLatin1String("1")) {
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
