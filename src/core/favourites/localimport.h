#pragma once
// "添加本地歌曲" and "添加本地歌曲目录": song files on this computer become rows at the
// top of the current list. Tags are read, and folders scanned, on a worker, so a large
// tree never holds up the window; the rows arrive on the UI thread in one piece.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <stop_token>
#include <vector>

namespace tb::ports {
class Prompts;
class TagReader;
}  // namespace tb::ports
namespace tb::shell {
class Workers;
}

namespace tb::favourites {

class FavouritesStore;

class LocalImport : public QObject {
    Q_OBJECT
public:
    // `tags` is called on worker threads. The workers must be shut down before `tags` goes.
    LocalImport(FavouritesStore& store, ports::TagReader& tags, ports::Prompts& prompts,
                shell::Workers& workers, QObject* parent = nullptr);
    ~LocalImport() override;

    // "添加本地歌曲": the open dialog, then addFiles.
    void chooseFiles();
    // "添加本地歌曲目录": closes the lyrics window, the folder picker, then addFolder.
    void chooseFolder();

    // Adds `files` in this order, each at the top of the list (the last one ends first).
    void addFiles(const QStringList& files);
    // Adds every song file under `folder` in the scan's order, each at the top.
    void addFolder(const QString& folder);

    // Imports started and not yet arrived.
    int running() const { return running_; }

signals:
    // Fires when the first import starts (true) and when the last one has arrived (false):
    // the view shows the busy pointer meanwhile.
    void busyChanged(bool busy);
    // Fires when `SectionStatus` and the status line take the favourites status `text`.
    void statusRefreshed(const QString& text);
    // Fires before the folder picker opens.
    void lyricsWindowCloseRequested();
    // Fires when the rows of one import have been put into `list` (`count` of them).
    void imported(const QString& list, int count);

private:
    using Link = shell::UiLink<LocalImport>;
    using Rows = std::vector<catalogue::CatalogueListModel::Row>;
    // Starts a worker that reads the files `collect` gives and hands the rows to `list`.
    void start(std::vector<std::filesystem::path> files, std::filesystem::path folder);
    // On the UI thread: puts `top` (the files' rows, the last file first) at the top of the
    // list sent to as `sentTo` when the store's change mark was `mark` and saves it; drops
    // them when that list was deleted meanwhile.
    void deliver(const QString& sentTo, qsizetype mark, Rows top);
    // Says that list `list` could not be written.
    void notSaved(const QString& list);
    // One import has ended with `count` rows put into `list`.
    void finish(const QString& list, int count);

    FavouritesStore& store_;      // the current list
    ports::TagReader& tags_;      // reads the files' tags
    ports::Prompts& prompts_;     // the file and folder pickers
    shell::Workers& workers_;     // runs the scans
    std::shared_ptr<Link> link_;  // how workers reach this object; cut when it goes
    int running_ = 0;             // imports under way
};

}  // namespace tb::favourites
