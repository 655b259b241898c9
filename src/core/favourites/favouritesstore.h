#pragma once
// The current favourites list: its rows as the favourites section shows them, the list
// names, and loading, saving and switching lists. Used on the UI thread only.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/favourites/listfolder.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tb::config {
class ConfigDocument;
}

namespace tb::favourites {

class FavouritesStore {
public:
    // `appDir` holds the `Mls` folder; `config` receives `Index`.
    FavouritesStore(std::filesystem::path appDir, config::ConfigDocument& config);
    ~FavouritesStore();

    // The rows of the favourites page's list: title, singer, album, source; the entry as data.
    catalogue::CatalogueListModel& rows() { return *rows_; }
    const catalogue::CatalogueListModel& rows() const { return *rows_; }

    // `FavouriteNames`, as collected last.
    const QStringList& names() const { return names_; }
    // `CurrentList`.
    QString currentList() const;
    // `CurrentList` := `name`, nothing loaded or stored.
    void setCurrentList(const QString& name);
    // Appends `name` to `FavouriteNames`.
    void addName(const QString& name);
    // Removes `name` from `FavouriteNames` when it is there (exact spelling).
    void removeName(const QString& name);
    // `Index` := `CurrentList` in `Config.xml`, which is saved; false when the save failed.
    // When the file holds that name already, as it was read or last saved here, nothing is
    // written.
    bool storeIndex();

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

    // Save current list: writes the rows to the file of `CurrentList`, creating the folder
    // when needed. False when it failed; nobody is told, the rows stay as they are.
    bool save() const;

    // Switch list: `CurrentList` := `name`, then load it. The caller refreshes the status.
    void switchTo(const QString& name, const QString& currentEntry);

    // The favourites section's status text for the list as it stands.
    QString statusText() const;

    const ListFolder& folder() const { return folder_; }

private:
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
};

}  // namespace tb::favourites
