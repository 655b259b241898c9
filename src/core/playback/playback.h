#pragma once
// The play request: turns a list row into the current item, hands its address to the
// player, starts it and reports the play to the service.

#include "core/playback/songentry.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace tb::ports {
class HttpClient;
class MediaPlayer;
}  // namespace tb::ports
namespace tb::shell {
class Workers;
}

namespace tb::playback {

class Playback : public QObject {
    Q_OBJECT
public:
    // `reports` is the play report's client (`upview_http`).
    Playback(ports::MediaPlayer* player, ports::HttpClient& reports, shell::Workers& workers,
             QObject* parent = nullptr);

    // `ServiceBase` and `FileBase`, each ending with "/".
    void setBases(const QString& serviceBase, const QString& fileBase);

    // `PlayRequest` for list `sourceList` with its selected row, or none. Without a row
    // the current item stays and the player's item starts or resumes again.
    void playRequest(int sourceList, const std::optional<PlayRow>& row);
    // The play request of `row` for an item the player has already opened by itself (the
    // queued item it went on to): everything but handing the address over again.
    void playOpened(int sourceList, const PlayRow& row);
    // The item playing `row` of list `sourceList` would make, without making it current.
    CurrentItem itemFor(int sourceList, const PlayRow& row) const;

    // The start step: play the player's item, report it, prepare its lyrics.
    void start();

    // `PlayReport`: reports the current item in the background unless it is a local song.
    void report();

    const CurrentItem& current() const { return item_; }
    CurrentItem& current() { return item_; }

signals:
    // Fires when `NowPlaying` has changed: the label, its tooltip and the mini lyrics title follow.
    void nowPlayingChanged(const QString& text);
    // Fires after each start, once the report is on its way: the lyrics are prepared for the item.
    void lyricPreparationRequested();

private:
    // Makes `row` the current item and shows it.
    void takeRow(int sourceList, const PlayRow& row);

    QPointer<ports::MediaPlayer> player_;
    ports::HttpClient& reports_;
    shell::Workers& workers_;
    QString serviceBase_;
    QString fileBase_;
    CurrentItem item_;
};

}  // namespace tb::playback
