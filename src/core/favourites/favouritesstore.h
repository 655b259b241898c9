#pragma once
// The current favourites list: its rows as the favourites section shows them, the list
// names, and loading, saving and switching lists. Used on the UI thread only; a long list
// can be read on a worker and saved on a saver thread, so that the window never waits on
// its file.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/favourites/listfolder.h"
#include "core/shell/backgroundsaver.h"
#include "core/shell/uilink.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tb::config {
class ConfigDocument;
}
namespace tb::shell {
class Workers;
}

namespace tb::favourites {

using Row = catalogue::CatalogueListModel::Row;

class FavouritesStore {
public:
    // `appDir` holds the `Mls` folder; `config` receives `Index`.
    FavouritesStore(std::filesystem::path appDir, config::ConfigDocument& config);
    ~FavouritesStore();

    // The rows of the favourites page's list: title, singer, album, source; the entry as data.
    // Rows still being read in the background are put in first.
    catalogue::CatalogueListModel& rows();
    const catalogue::CatalogueListModel& rows() const;

    // `FavouriteNames`, as collected last.
    const QStringList& names() const { return names_; }
    // `CurrentList`.
    QString currentList() const;
    // `CurrentList` := `name`, nothing loaded or stored (rows still being read are put in first).
    void setCurrentList(const QString& name);
    // Appends `name` to `FavouriteNames`.
    void addName(const QString& name);
    // Removes `name` from `FavouriteNames` when it is there (exact spelling).
    void removeName(const QString& name);
    // `Index` := `CurrentList` in `Config.xml`, which is saved; false when the save failed.
    // When the file holds that name already, as it was read or last saved here, nothing is
    // written.
    [[nodiscard]] bool storeIndex();

    // Notes that list `from` is now called `to`, or was deleted when `to` is empty, for
    // work under way that was sent to it.
    void noteListChanged(const QString& from, const QString& to);
    // A mark of the renames and deletions so far, for followList.
    qsizetype changeMark() const { return changes_.size(); }
    // The list that rows sent to `name` when changeMark() was `mark` belong to now: its
    // name after every rename since; none when it was deleted since.
    std::optional<QString> followList(const QString& name, qsizetype mark) const;

    // List names (at login): makes sure the folder exists, then collects the names.
    void collectNames();

    // Load current list: fills the rows from the file of `CurrentList` ("默认收藏夹" when
    // empty), marks every row holding a cell equal to `currentEntry` (letter case ignored)
    // and stores and saves `Index`.
    void load(const QString& currentEntry);
    // As load(), but the file is read on one of `workers`; the rows are put in, and `Index`
    // stored, on the UI thread when they arrive. Whatever uses the rows before then (rows(),
    // statusText(), a save, a switch) waits for them; another load drops them.
    void loadInBackground(const QString& currentEntry, shell::Workers& workers);
    // Whether rows read in the background are still to be put in.
    bool loading() const { return bool(pendingLoad_); }

    // Save current list: writes the rows to the file of `CurrentList`, creating the folder
    // when needed. False when it failed; nobody is told, the rows stay as they are.
    [[nodiscard]] bool save() const;
    // Save current list on the saver thread: the rows as they stand now are written there,
    // and `done` is called on that thread with whether the file was written (by this save
    // or a newer one that took its place). A save, read or file change of the lists made
    // through this store afterwards waits for the write.
    void saveInBackground(std::function<void(bool saved)> done = {});

    // Switch list: `CurrentList` := `name`, then load it. The caller refreshes the status.
    void switchTo(const QString& name, const QString& currentEntry);

    // The favourites section's status text for the list as it stands.
    QString statusText() const;

    // The `Mls` folder; a background save under way is finished first, so whoever reads or
    // changes a file sees the rows last saved.
    const ListFolder& folder() const;

    // Marks every row holding a cell equal to `currentEntry` (letter case ignored).
    static void markPlaying(std::vector<Row>& rows, const QString& currentEntry);

private:
    // Rows being read on a worker, and whether they have been read.
    struct PendingLoad {
        std::mutex mutex;
        std::condition_variable arrived;
        bool ready = false;
        std::vector<Row> rows;
    };
    // Puts in the rows of a background load, waiting for them if need be.
    void settle() const;
    // A copy of the rows, for writing.
    std::vector<Row> snapshot() const;

    // The `Mls` folder.
    ListFolder folder_;
    // `ConfigDocument`, for `Index`.
    config::ConfigDocument& config_;
    // `CurrentList`: the name of the list on show (`Index`).
    QString currentList_;
    // The rows of the current list.
    std::unique_ptr<catalogue::CatalogueListModel> rows_;
    // `FavouriteNames`.
    QStringList names_;
    // `Index` as Config.xml on disk holds it, as read at the start or saved here since;
    // none when unknown (a save failed).
    std::optional<QString> indexOnDisk_;
    // Every rename (from, to) and deletion (from, empty) of this run, in order.
    std::vector<std::pair<QString, QString>> changes_;
    // The background load not yet put in; none when there is none.
    mutable std::shared_ptr<PendingLoad> pendingLoad_;
    // How the load's worker reaches the rows; cut when the store goes.
    std::shared_ptr<shell::UiLink<catalogue::CatalogueListModel>> link_;
    // Background saves asked for so far, and the `done` of those not yet written, by number.
    quint64 saves_ = 0;
    std::mutex doneMutex_;
    std::vector<std::pair<quint64, std::function<void(bool)>>> done_;
    // Writes the background saves; last, so it finishes them before the rest goes.
    mutable shell::BackgroundSaver saver_;
};

}  // namespace tb::favourites
