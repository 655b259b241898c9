#pragma once
// What the favourites list's menu `shoucang_pm` shows for the selected row.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/listmenu.h"

#include <optional>

namespace tb::favourites {

struct FavouriteMenuState {
    // The five items for songs of the service (singer and album search, the two
    // downloads, the comments page): enabled only for a song of the service.
    bool serviceItemsEnabled = false;
    // Their new captions and `SelectedSongId` / `SelectedSongLabel`; none for a local
    // song, whose captions stay as they were.
    std::optional<catalogue::SongCaptions> captions;
};

// The menu state for `selected` (a row of the current list); nullopt without a selected
// row, when the menu changes nothing.
std::optional<FavouriteMenuState> favouriteMenuState(const catalogue::CatalogueListModel::Row* selected);

}  // namespace tb::favourites
