#pragma once
// The catalogue on screen: opening sections, the paging menus, the loading indicator, the
// status line, double click and Enter on every list, and the search page with its links
// and singer lists. The frame's section buttons reach it through the program.

#include "core/shell/notices.h"
#include "core/shell/weblinks.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QMenu;
class QTreeView;
class QWidget;

namespace tb::catalogue {
class Catalogue;
class CatalogueListModel;
}  // namespace tb::catalogue
namespace tb::favourites {
class FavouriteCommands;
class FavouritesStore;
}  // namespace tb::favourites
namespace tb::playback {
class Playback;
struct PlayRow;
}  // namespace tb::playback
namespace tb::shell {
class WebLinks;
}

namespace tb::gui {

class CataloguePages;

class CatalogueView : public QObject {
    Q_OBJECT
public:
    // `raiseNotice` sets `NoticeCode`; `links` opens the site's pages.
    CatalogueView(CataloguePages& pages, catalogue::Catalogue& catalogue, playback::Playback& playback,
                  shell::WebLinks& links, std::function<void(shell::Notice)> raiseNotice,
                  QObject* parent = nullptr);

    // Opening a section by its button (or File menu item).
    void openSection(int section);
    // The search page ("我要搜索").
    void openSearchPage();
    // The search results ("搜索结果"), without a fetch.
    void openSearchResults();
    // "综合服务": pops up the services menu near `buttonAt`, the global top left of its button.
    void openServicesMenu(QPoint buttonAt);

    // Paging of the song-list menu, by `CurrentSection`.
    void firstPage();
    void previousPage();
    void nextPage();
    // Paging of the radio (6) and magazine (8) menus, which set `CurrentSection` themselves.
    void firstPageOf(int section);
    void previousPageOf(int section);
    void nextPageOf(int section);

    // Double click or Enter on list `section` (1, 2, 4, 5, 6; 8 searches the magazine).
    void activateList(int section);
    // "立即播放": clears the marks of the four song lists, then plays from `CurrentSection`.
    void playNow();
    // A singer list's double click or Enter.
    void activateSingerList(QTreeView* list);
    // "开始搜索" and Enter in the search-field choice.
    void startSearch();
    // The letter, region and category links.
    void guideByLetter(const QString& letter);
    void guideByRegion(const QString& region);
    void searchCategory(const QString& category);
    // Search the selected song's singer (`N28`) or album (`N32`) from `CurrentSection`'s list.
    void searchSelectedSinger();
    void searchSelectedAlbum();
    // A search for all songs of `singer` / of `album` from another list (the favourites).
    void searchSinger(const QString& singer);
    void searchAlbum(const QString& album);

    // The lists "收藏选中的歌曲到" offers and the command that fills them; without them the
    // submenu stays empty.
    void setFavourites(favourites::FavouritesStore* store, favourites::FavouriteCommands* commands);

    void showLoading();
    void hideLoading();

    QMenu* listMenu() const { return listMenu_; }
    QMenu* radioMenu() const { return radioMenu_; }
    QMenu* magazineMenu() const { return magazineMenu_; }
    QMenu* servicesMenu() const { return servicesMenu_; }

signals:
    // Fires when "下载管理" of the services menu asks for the downloads section.
    void downloadsRequested();
    // Fires when a section's page must come to the front of the list area.
    void pageRequested(QWidget* page);
    // Fires when "直接下载" is chosen, after `SelectedSongId` and `SelectedSongLabel` were set.
    void directDownloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void connectControls();
    void startFetch();
    void showPage(int section);
    void page(int section, int step);
    QTreeView* view(int section) const;
    std::optional<int> selectedRow(QTreeView* list) const;
    std::optional<playback::PlayRow> playRow(int section) const;
    void searchSelected(int cell, int kind);
    // Starts a search of `kind` (singer or album songs) for `value`; nothing for an empty value.
    void search(int kind, const QString& value);
    // Before `list_pm` opens: the captions and selection fields, then the favourites submenu.
    void prepareListMenu();
    // "收藏选中的歌曲到" `target`: the selection of `CurrentSection`'s list goes to that list.
    void addSelectionTo(const QString& target);
    // Opens the page of the selected row of `list` (its id before the first "|"); nothing without one.
    void openSelectedPage(int section, shell::LinkCode linkCode);

    CataloguePages& pages_;
    catalogue::Catalogue& catalogue_;
    playback::Playback& playback_;
    shell::WebLinks& links_;
    std::function<void(shell::Notice)> raiseNotice_;
    QMenu* listMenu_ = nullptr;      // the song lists' context menu (`list_pm`)
    QMenu* radioMenu_ = nullptr;     // the radio list's context menu (`diantai_pm`)
    QMenu* magazineMenu_ = nullptr;  // the magazine list's context menu (`zazhi_pm`)
    QMenu* servicesMenu_ = nullptr;  // "综合服务" (`zonghe_pm`)
    QMenu* keepMenu_ = nullptr;      // "收藏选中的歌曲到" (`shoucangbiao`), rebuilt at each opening
    favourites::FavouritesStore* favourites_ = nullptr;           // the list names and `CurrentList`
    favourites::FavouriteCommands* favouriteCommands_ = nullptr;  // adds the selection to a list
};

}  // namespace tb::gui
