/*
 * Favourites page: a ListPage made with fixed names, a caption and a flag.
 */
#include "app/favourites/favouritespage.h"

namespace tb::gui {

FavouritesPage::FavouritesPage(QWidget* parent)
    : ListPage(QStringLiteral("mts7"), QStringLiteral("我的收藏"), QStringLiteral("shoucang_lv"), true,
               parent) {}

}  // namespace tb::gui
