#pragma once
// The downloads: the task list with its file, and the transfer of one task at a time.
//
// A transfer runs on a worker thread with the downloads' own HTTP client: a HEAD for the
// size, then a GET of what the local file still lacks, written straight into the file
// under <TaskDir>/Mywma/. Every change of the list is handed back to the UI thread in the
// order of the steps and applied to the row `ActiveTask`, which the list commands keep on
// the row in transfer. Once a stop has been asked for, nothing the worker still hands over
// touches the list; only its end is noted.
//
// A transfer runs from its start until its worker has ended: a start while one runs (even
// one still probing or winding down after a stop) is a stop request, never a second
// transfer. The list is saved after every change of state, and at most once a second
// while the progress cells change.

#include "core/downloads/downloadlistmodel.h"
#include "core/shell/backgroundsaver.h"
#include "core/shell/uilink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell
namespace tb::config {
struct Hosts;
}

namespace tb::downloads {

// The selected song of a song list, as `AddDownloadTask` reads it.
struct SongRow {
    QString singer;  // "歌手名称"
    QString title;   // "歌曲名称"
    QString entry;   // the row's `SongEntry`
};

// How a transfer ended, for the tests and the view.
enum class TransferEnd {
    Finished,     // the file is whole: DownloadFinished
    Complete,     // the file was whole already: DownloadFailed, no body fetched
    NotFound,     // the probe failed, answered an error or no size: nothing written
    Incomplete,   // the GET failed or ended short: the partial file stays
    WriteFailed,  // the file could not be created or written: the partial file stays
    Stopped,      // a stop was asked for
    NotStarted,   // the row's `TaskData` names no usable folder or address
};

class Downloads : public QObject {
    Q_OBJECT
public:
    // `http` is `download_http`; `listFile` is `download.list` beside the program. `hosts`
    // gives `FileBase`; `TransferIdle` and `RemoteFound` are its own.
    Downloads(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices,
              const config::Hosts& hosts, std::filesystem::path listFile, QObject* parent = nullptr);
    // Saves a pending progress save and asks a running transfer to stop.
    ~Downloads() override;

    DownloadListModel& list() { return list_; }
    const DownloadListModel& list() const { return list_; }

    // The downloads status text for the list as it stands.
    QString statusText() const;

    // `LoadDownloadList`: refills the list from the file. A running transfer stops first.
    void load();
    // `SaveDownloadList`: false when the file could not be written (nobody is told).
    [[nodiscard]] bool save();

    // `AddDownloadTask`: a new waiting task at the top for `song` (nullopt or a song
    // without an address adds none), kept in `downloadDir`. The status line and the file
    // follow either way; the caller shows the downloads section.
    void addTask(const std::optional<SongRow>& song, const QString& downloadDir);

    // `StartStopTask`: starts row `selected` (-1: none) when no transfer runs, else stops
    // the running transfer.
    void startStop(int selected);
    // True from a start until its worker has ended.
    bool transferRunning() const { return bool(current_); }
    // `TransferIdle`: no transfer has been started since the last one ended.
    bool transferIdle() const { return transferIdle_; }
    // `RemoteFound`: the last transfer's file was found on the host.
    bool remoteFound() const { return remoteFound_; }

    // The commands of the list's menu and keys; each shows the status text and saves.
    void deleteSelected(const QList<int>& selected);
    void deleteFinished();
    // Each returns the moved row's new number (to select it), -1 when nothing moved.
    int moveToTop(int row);
    int moveToBottom(int row);
    int dragOnto(int row, int target);

signals:
    // Fires when the status line `statusl` must show `text`.
    void statusShown(const QString& text);
    // Fires when a transfer's worker has ended and everything it handed over is applied.
    void transferEnded(tb::downloads::TransferEnd end);

private:
    struct Transfer;
    using Link = shell::UiLink<Downloads>;
    // The worker's steps; touches nothing of this object but through `link`.
    static void run(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                    std::stop_token stop);
    // Queues `step` onto the UI thread; it runs only while `transfer` is current and not stopped.
    static void handOver(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                         std::function<void(Downloads&)> step);
    // Queues the end of `transfer`; it always runs while this object lives.
    static void handOverEnd(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                            TransferEnd end, int64_t done);
    // Asks a running transfer to stop and puts its row back to waiting, once.
    void stopTransfer();
    // The progress cells of the row in transfer.
    void showProgress(int64_t received, int64_t elapsedMs);
    // The transfer's end on the UI thread.
    void finish(const std::shared_ptr<Transfer>& transfer, TransferEnd end, int64_t done);
    // Saves now, or within a second of the last save, off the UI thread.
    void saveSoon();
    // save() where a failure changes nothing the user does.
    void saveList();
    // Hands the list as it stands to the progress saver.
    void saveProgress();
    // The status text into the status line, then the file.
    void listChanged();

    ports::HttpClient& http_;               // `download_http`
    shell::Workers& workers_;               // runs the transfers
    shell::Notices& notices_;               // DownloadFinished, DownloadFailed, their popup texts
    const config::Hosts& hosts_;            // `FileBase`
    std::filesystem::path listFile_;        // `download.list`
    DownloadListModel list_;                // `download_lv`
    std::shared_ptr<Transfer> current_;     // the transfer whose worker runs, if any
    int64_t totalBytes_ = 0;                // `TotalBytes`
    int64_t resumeOffset_ = 0;              // `ResumeOffset`
    int64_t doneBytes_ = 0;                 // `DoneBytes`
    bool transferIdle_ = true;              // `TransferIdle`
    bool remoteFound_ = false;              // `RemoteFound`
    QElapsedTimer lastSave_;                // since the last save
    QTimer saveTimer_;                      // a progress save held back
    shell::BackgroundSaver progressSaver_;  // writes progress saves off the UI thread
    std::shared_ptr<Link> link_;            // how workers reach this object; cut when it goes
};

}  // namespace tb::downloads
