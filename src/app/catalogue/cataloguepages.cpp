/*
 * Creates every catalogue widget under one parent and maps section numbers to them. page gives the
 * list page of each of the six list sections. list goes one step further to that page's tree view.
 * Both return null for any other section.
 */
#include "app/catalogue/cataloguepages.h"

#include "app/catalogue/loadingpanel.h"
#include "app/catalogue/searchpage.h"
#include "app/widgets/listpage.h"
#include "core/catalogue/section.h"

#include <QLabel>
#include <QTreeView>

namespace tb::gui {

CataloguePages::CataloguePages(QWidget* parent) {
    searchResults = new ListPage("mts1", "搜索结果", "sousuo_lv", true, parent);
    newSongs = new ListPage("mts2", "新歌上榜", "xinge_lv", true, parent);
    recommended = new ListPage("mts4", "金曲推荐", "tuijian_lv", true, parent);
    charts = new ListPage("mts5", "歌曲排行", "paihang_lv", true, parent);
    radio = new ListPage("mts6", "音乐电台", "diantai_lv", false, parent);
    magazines = new ListPage("mts8", "音乐杂志", "zazhi_lv", false, parent);
    // The tooltips are hints for the mouse; a screen reader, which would read them as the
    // lists' descriptions, says the keyboard's way instead.
    for (ListPage* p : {searchResults, newSongs, charts}) {
        p->list()->setToolTip(QStringLiteral("右键下载、收藏!!"));
        p->list()->setAccessibleDescription(QStringLiteral("菜单键下载、收藏"));
    }
    magazines->list()->setToolTip(QStringLiteral("右键浏览杂志文字内容!!"));
    magazines->list()->setAccessibleDescription(QStringLiteral("菜单键浏览杂志文字内容"));
    searchPage = new SearchPage(parent);
    loading = new LoadingPanel(parent);

    // Plain text keeps any text the catalogue later sets on this label from being read as markup.
    statusLine = new QLabel(QStringLiteral("　欢迎使用Lyrafon,更多功能请选择歌曲点击鼠标右键.:)"), parent);
    statusLine->setObjectName(QStringLiteral("statusl"));
    statusLine->setFixedHeight(18);
    statusLine->setIndent(4);
    statusLine->setTextFormat(Qt::PlainText);
}

ListPage* CataloguePages::page(int section) const {
    switch (section) {
    case catalogue::SearchResults: return searchResults;
    case catalogue::NewSongs: return newSongs;
    case catalogue::Recommended: return recommended;
    case catalogue::Charts: return charts;
    case catalogue::Radio: return radio;
    case catalogue::Magazines: return magazines;
    // Sections without a list page, such as the guides, fall through to null.
    default: return nullptr;
    }
}

QTreeView* CataloguePages::list(int section) const {
    ListPage* p = page(section);
    return p ? p->list() : nullptr;
}

}  // namespace tb::gui
