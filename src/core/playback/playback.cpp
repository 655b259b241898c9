/*
 * Turns a chosen row into the current item via itemForRow, hands its address to the player, then
 * plays it, posts the play report on a worker and signals that lyrics should be prepared. player_
 * is a QPointer, so a destroyed player reads as null and every player step is skipped.
 */
#include "core/playback/playback.h"

#include "core/ports/httpclient.h"
#include "core/ports/mediaplayer.h"
#include "core/shell/workers.h"

namespace tb::playback {

Playback::Playback(ports::MediaPlayer* player, ports::HttpClient& reports, shell::Workers& workers,
                   QObject* parent)
    : QObject(parent),
      player_(player),
      reports_(reports),
      workers_(workers) {}

void Playback::setBases(const QString& serviceBase, const QString& fileBase) {
    serviceBase_ = serviceBase;
    fileBase_ = fileBase;
}

void Playback::playRequest(int sourceList, const std::optional<PlayRow>& row) {
    // This is set even when no row comes, so the kept item now carries this list's code.
    item_.sourceList = sourceList;
    if (row) {
        takeRow(sourceList, *row);
        if (player_)
            player_->setUrl(item_.url, item_.source);
    }
    start();
}

void Playback::playOpened(int sourceList, const PlayRow& row) {
    takeRow(sourceList, row);
    start();
}

CurrentItem Playback::itemFor(int sourceList, const PlayRow& row) const {
    return itemForRow(sourceList, row, fileBase_);
}

void Playback::takeRow(int sourceList, const PlayRow& row) {
    item_ = itemForRow(sourceList, row, fileBase_);
    emit nowPlayingChanged(item_.nowPlaying);
}

void Playback::start() {
    if (player_)
        player_->play();
    report();
    emit lyricPreparationRequested();
}

void Playback::report() {
    const auto url = playReportUrl(serviceBase_, item_);
    if (!url)
        return;
    // The address is taken now; the report itself never holds up the UI thread.
    workers_.start([&client = reports_, address = url->toStdString()](std::stop_token stop) {
        ports::HttpRequest request;
        request.url = address;
        // The answer is ignored; none is worth holding much of.
        request.maxBody = ports::kWholeAnswerLimit;
        client.send(request, stop);
    });
}

}  // namespace tb::playback
