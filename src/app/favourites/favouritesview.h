#pragma once
// The favourites section on screen: the favourites page's list over the current list's
// rows, double click and Enter to play a row, Delete to remove rows, dragging a row to
// another place, and the list's menu `shoucang_pm`; its page, status text and searches go
// up by signals.

#include <QObject>
#include <QPoint>

#include <optional>

namespace tb::catalogue {
struct CatalogueState;
}
namespace tb::favourites {
class FavouriteCommands;
class FavouritesStore;
class LocalImport;
}  // namespace tb::favourites
namespace tb::playback {
class Playback;
}
namespace tb::shell {
class WebLinks;
}

class QMenu;
class QMimeData;

namespace tb::gui {

class RowDrag;

class FavouritesPage;

class FavouritesView : public QObject {
    Q_OBJECT
public:
    // Shows `store`'s rows in the page's list and connects it.
    FavouritesView(FavouritesPage& page, favourites::FavouritesStore& store, playback::Playback& playback,
                   catalogue::CatalogueState& catalogueState, QObject* parent = nullptr);

    // Double click, Enter or "立即播放": the play request of list 7 for the first
    // selected row, then that row is the only one marked.
    void playSelected();

    // "我的收藏": shows and focuses the section; loads the list when it has no rows yet.
    void showSection();
    // Status refresh: the section's status text, also on the status line.
    void refreshStatus();
    // Switch list to `name` (the "切换当前收藏夹为" items), then the status refresh.
    void switchList(const QString& name);

    // Collects the list names (login step); loads the current list at once with the
    // now-playing row marked (the login itself has the store read it on a worker).
    void collectNames();
    void loadCurrentList();

    // The commands of the menu, the Delete key and dragging; until they are given, the
    // menu is not offered.
    void setCommands(favourites::FavouriteCommands& commands, favourites::LocalImport& import,
                     shell::WebLinks& links);
    // The status refresh with `text` already made: the section's status and the status line.
    void showStatus(const QString& text);
    // `SectionStatus` alone takes `text`.
    void setSectionStatus(const QString& text);

    // The drag's payload for the selected rows of this list; only this list takes it.
    QMimeData* dragData() const;
    // Drops a drag of this list at `at` (viewport coordinates): the first selected row
    // moves to the row under `at`, which is then selected. False when nothing moved.
    bool dropAt(const QPoint& at);

    QMenu* menu() const { return menu_; }

signals:
    // Fires when the favourites page must come to the front of the list area.
    void pageRequested(QWidget* page);
    // Fires when the status line must show `text`.
    void statusText(const QString& text);
    // Fires when "搜索此歌手的所有歌曲" asks for the songs of `singer`.
    void singerSearchRequested(const QString& singer);
    // Fires when "搜索此专辑里的所有歌曲" asks for the songs of `album`.
    void albumSearchRequested(const QString& album);
    // Fires when "直接下载" is chosen, after `SelectedSongId` and `SelectedSongLabel` were set.
    void directDownloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first selected row, if any.
    std::optional<int> selectedRow() const;
    // Every selected row.
    QList<int> selectedRows() const;
    // Selects only `row`, when there is one.
    void selectOnly(std::optional<int> row);
    void buildMenu();
    // Before `shoucang_pm` opens: the list switcher, then the items for the selected row.
    void prepareMenu();
    // A cell of the selected row; empty without one.
    QString selectedCell(int cell) const;

    FavouritesPage& page_;
    favourites::FavouritesStore& store_;
    playback::Playback& playback_;
    catalogue::CatalogueState& catalogueState_;
    favourites::FavouriteCommands* commands_ = nullptr;  // the list commands
    favourites::LocalImport* import_ = nullptr;          // adding local song files
    shell::WebLinks* links_ = nullptr;                   // the site's pages and the selected song
    QMenu* menu_ = nullptr;                              // `shoucang_pm`
    QMenu* switchMenu_ = nullptr;  // "切换当前收藏夹为", rebuilt at each opening
    RowDrag* rowDrag_ = nullptr;   // reorders the rows by dragging, once the commands are in
};

}  // namespace tb::gui
