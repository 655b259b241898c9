#pragma once
// What the favourites list's menu `shoucang_pm` shows for the selected row.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/listmenu.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tb::favourites {

struct FavouriteMenuState {
    // The five items for songs of the service (singer and album search, the two
    // downloads, the comments page): enabled only for a song of the service.
    bool serviceItemsEnabled = false;
    // Their new captions and `SelectedSongId` / `SelectedSongLabel`; none for a local
    // song, whose captions stay as they were.
    std::optional<catalogue::SongCaptions> captions;
};

// One item of a submenu that lists the favourites lists.
struct ListMenuItem {
    QString name;          // the caption: the list's name
    bool checked = false;  // the check mark: this is `CurrentList`
};

// The items of "收藏选中的歌曲到", "选中已下载的歌曲收藏到" and "切换当前收藏夹为": one per
// name of `FavouriteNames`, in order, the one equal to `currentList` checked.
std::vector<ListMenuItem> listMenuItems(const QStringList& names, const QString& currentList);

// The menu state for `selected` (a row of the current list); nullopt without a selected
// row, when the menu changes nothing.
std::optional<FavouriteMenuState> favouriteMenuState(const catalogue::CatalogueListModel::Row* selected);

}  // namespace tb::favourites
