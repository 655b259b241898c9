/*
 * Works out what the favourites list's menu shows: one item per list name, checked when it is the
 * current list, and, for a selected row, whether the service items are enabled and their captions.
 * A row counts as the service's song when its fourth cell reads "Lyrafon".
 */
#include "core/favourites/favouritemenu.h"

#include "core/playback/songentry.h"

namespace tb::favourites {

std::vector<ListMenuItem> listMenuItems(const QStringList& names, const QString& currentList) {
    std::vector<ListMenuItem> items;
    items.reserve(size_t(names.size()));
    for (const QString& name : names)
        items.push_back({name, name == currentList});
    return items;
}

std::optional<FavouriteMenuState> favouriteMenuState(const catalogue::CatalogueListModel::Row* selected) {
    if (!selected)
        return std::nullopt;
    // A short row reads its missing cells as empty.
    const auto cell = [selected](int i) {
        return i < selected->cells.size() ? selected->cells[i] : QString();
    };
    FavouriteMenuState state;
    state.serviceItemsEnabled = cell(3) == QStringLiteral("Lyrafon");
    // A local song keeps its old captions.
    if (!state.serviceItemsEnabled)
        return state;
    const qsizetype marker = selected->entry.indexOf(playback::kHostMarker);
    // The song id is the entry before the host marker; with no marker it stays empty.
    const QString songId = marker < 0 ? QString() : selected->entry.left(marker);
    state.captions = catalogue::songCaptions(cell(0), cell(1), cell(2), songId, true);
    return state;
}

}  // namespace tb::favourites
