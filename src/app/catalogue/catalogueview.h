#pragma once
// The catalogue on screen: section buttons and the File menu, paging menus, the loading
// indicator, the status line, double click and Enter on every list, and the search page
// with its links and singer lists.

#include <QObject>

#include <functional>
#include <optional>

class QMenu;
class QTreeView;
class QWidget;

namespace tb::catalogue {
class Catalogue;
class CatalogueListModel;
}  // namespace tb::catalogue
namespace tb::playback {
class Playback;
struct PlayRow;
}  // namespace tb::playback
namespace tb::shell {
class WebLinks;
}

namespace tb::gui {

class MainWindowUi;

class CatalogueView : public QObject {
    Q_OBJECT
public:
    // `raiseNotice` sets `NoticeCode`; `links` opens the site's pages.
    CatalogueView(MainWindowUi& ui, catalogue::Catalogue& catalogue, playback::Playback& playback,
                  shell::WebLinks& links, std::function<void(int)> raiseNotice, QObject* parent = nullptr);

    // Opening a section by its button (or File menu item).
    void openSection(int section);
    // The search page ("我要搜索").
    void openSearchPage();
    // The search results ("搜索结果"), without a fetch.
    void openSearchResults();
    // "综合服务": pops up the services menu near its button.
    void openServicesMenu();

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

    void showLoading();
    void hideLoading();

    QMenu* listMenu() const { return list_pm_; }
    QMenu* radioMenu() const { return diantai_pm_; }
    QMenu* magazineMenu() const { return zazhi_pm_; }
    QMenu* servicesMenu() const { return zonghe_pm_; }

signals:
    // Fires when "下载管理" of the services menu asks for the downloads section.
    void downloadsRequested();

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
    // Opens the page of the selected row of `list` (its id before the first "|"); nothing without one.
    void openSelectedPage(int section, int linkCode);

    MainWindowUi& ui_;
    catalogue::Catalogue& catalogue_;
    playback::Playback& playback_;
    shell::WebLinks& links_;
    std::function<void(int)> raiseNotice_;
    QMenu* list_pm_ = nullptr;
    QMenu* diantai_pm_ = nullptr;
    QMenu* zazhi_pm_ = nullptr;
    QMenu* zonghe_pm_ = nullptr;
};

}  // namespace tb::gui
