#pragma once
// The catalogue's widgets, made together: the six section pages, the search page, the
// loading indicator and the status line. The main window places them in its frame.

class QLabel;
class QTreeView;
class QWidget;

namespace tb::gui {

class LoadingPanel;
class SearchPage;
class ListPage;

class CataloguePages {
public:
    // Makes every widget with `parent` as its first parent; placing them reparents them.
    explicit CataloguePages(QWidget* parent);

    // The page of list `section` (1, 2, 4, 5, 6, 8), or null.
    ListPage* page(int section) const;
    // The list of `section`, or null.
    QTreeView* list(int section) const;

    ListPage* searchResults = nullptr;  // "搜索结果" (`mts1`, `sousuo_lv`)
    ListPage* newSongs = nullptr;       // "新歌上榜" (`mts2`, `xinge_lv`)
    ListPage* recommended = nullptr;    // "金曲推荐" (`mts4`, `tuijian_lv`)
    ListPage* charts = nullptr;         // "歌曲排行" (`mts5`, `paihang_lv`)
    ListPage* radio = nullptr;          // "音乐电台" (`mts6`, `diantai_lv`)
    ListPage* magazines = nullptr;      // "音乐杂志" (`mts8`, `zazhi_lv`)
    SearchPage* searchPage = nullptr;   // the search panel and the guides (`mts9`)
    LoadingPanel* loading = nullptr;    // the loading indicator (`loadingp`)
    QLabel* statusLine = nullptr;       // the status line (`statusl`), 18 pixels high
};

}  // namespace tb::gui
