#pragma once
// The commands that change favourites lists: adding songs from the song lists and the
// download list, removing and reordering rows, new / rename / empty / delete, export,
// import and showing a local song's file. Used on the UI thread only; the view passes
// the rows it has selected and selects what a command hands back.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/favourites/listname.h"
#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QItemSelectionModel;

namespace tb::ports {
class Desktop;
class Prompts;
}  // namespace tb::ports
namespace tb::shell {
class Workers;
}

namespace tb::favourites {

class FavouritesStore;

// A selected row of a song list (search results, new songs, recommended, charts).
struct SongListRow {
    QString title;   // "歌曲名称"
    QString singer;  // "歌手名称"
    QString album;   // "专辑名称"
    QString entry;   // the row's data: ID "|" Url
};

// A selected row of the download list.
struct DownloadedRow {
    QString fileCell;  // the first cell: singer "-" title ".wma"
    QString data;      // the row's data: the download directory "|" …
};

// The list line of a song of the service.
QString lineForSong(const SongListRow& row);
// The list line of a downloaded song: album "-", the path `<dir>/Mywma/<file>`.
QString lineForDownload(const DownloadedRow& row);

class FavouriteCommands : public QObject {
    Q_OBJECT
public:
    // `currentEntry` gives `CurrentEntry`, for marking the playing row when a list loads.
    // `workers` read imported files; they must be shut down before this object goes.
    FavouriteCommands(FavouritesStore& store, ports::Prompts& prompts, ports::Desktop& desktop,
                      shell::Workers& workers, std::function<QString()> currentEntry,
                      QObject* parent = nullptr);
    ~FavouriteCommands() override;

    // Adds the rows selected in song list `section` (1, 2, 4, 5), top to bottom, to list
    // `target`, then clears the selection. Nothing without a selected row or in another section.
    bool addSelectedSongs(int section, const QString& target, const catalogue::CatalogueListModel& list,
                          QItemSelectionModel& selection);
    // Adds the selected rows of the download list, top to bottom, to list `target`.
    bool addDownloadedSongs(const QString& target, const std::vector<DownloadedRow>& rows);
    // Appends `lines` to the file of list `target` (they show at its top, the last one
    // first) and reloads the current list when it is the target. False when nothing was
    // written; a file that exists but cannot be read is left alone rather than replaced.
    bool addLines(const QString& target, const QStringList& lines);

    // Removes the rows at `rows`, saves, refreshes the status.
    void removeRows(const QList<int>& rows);
    // Moves `row` to the top / bottom and saves; the row's new position, none when `row` is none.
    std::optional<int> moveToTop(std::optional<int> row);
    std::optional<int> moveToBottom(std::optional<int> row);
    // A drop within the list: `source` is the first selected row, `target` the row under the
    // pointer. The row goes to the target's place; its new position, none when nothing moved.
    std::optional<int> drop(std::optional<int> source, std::optional<int> target);

    // "新建收藏夹", "重命名当前收藏夹", "清空当前收藏夹", "删除当前收藏夹".
    void newList();
    void renameList();
    void emptyList();
    void deleteList();
    // "导出当前收藏夹", "导入当前收藏夹".
    void exportList();
    void importList();
    // How an import ended.
    enum class ImportResult {
        Imported,    // the rows are in the list and saved
        Unreadable,  // the file could not be read: nothing changed
        NotSaved,    // the rows are in the list, but the list's file could not be written
    };
    Q_ENUM(ImportResult)
    // Appends the lines of `file` to the bottom of the current list, first line first, and
    // saves. The file is read on a worker and the list saved on the store's saver thread;
    // importFinished() tells the end, after the warning of a failed import.
    void importFile(const QString& file);
    // "打开歌曲所在目录" for `row`.
    void openFolder(std::optional<int> row);

signals:
    // Fires when `SectionStatus` and the status line take the favourites status `text`.
    void statusRefreshed(const QString& text);
    // Fires when only `SectionStatus` takes `text` (the status line stays).
    void sectionStatusChanged(const QString& text);
    // Fires at the start of the commands that first close the mini lyrics window.
    void lyricsWindowCloseRequested();
    // Fires when the import of `file` has ended with `result`, after its warning if any.
    void importFinished(const QString& file, tb::favourites::FavouriteCommands::ImportResult result);

private:
    using Link = shell::UiLink<FavouriteCommands>;
    using Rows = std::vector<catalogue::CatalogueListModel::Row>;
    // On the UI thread: the rows read from `file` (none: it could not be read) go to the
    // bottom of the list sent to as `sentTo` when the store's change mark was `mark`.
    void deliverImport(const QString& file, const QString& sentTo, qsizetype mark, std::optional<Rows> read);
    // An import has ended: the warning for `result`, then importFinished().
    void endImport(const QString& file, const QString& list, ImportResult result);
    // What keeps a typed name from naming a new list: a listed name, a file already on
    // disk under it, or a name the list files cannot take.
    NameProblem problemOf(const QString& name) const;
    // Shows an information box.
    void inform(const QString& text, const QString& caption);
    // Asks a Yes/No question; true for Yes.
    bool confirm(const QString& text, const QString& caption);
    // Saves the current list (a failure goes unreported) and refreshes the status.
    void saveAndRefresh();
    // The store's save() and storeIndex() where a failure changes nothing the user does.
    void saveList();
    void storeIndex();
    // Moves `from` to `to` in the rows and saves; the row's new position.
    int moveRow(int from, int to);

    FavouritesStore& store_;                 // the current list and the names
    ports::Prompts& prompts_;                // message boxes, the input box, file dialogs
    ports::Desktop& desktop_;                // reveals a local song's file
    shell::Workers& workers_;                // read imported files
    std::function<QString()> currentEntry_;  // `CurrentEntry`
    std::shared_ptr<Link> link_;             // how workers reach this object; cut when it goes
};

}  // namespace tb::favourites
