#pragma once
// The favourites page (`mts7`, "我的收藏"): the current favourites list (`shoucang_lv`).

#include "app/widgets/listpage.h"

namespace tb::gui {

class FavouritesPage : public ListPage {
    Q_OBJECT
public:
    explicit FavouritesPage(QWidget* parent = nullptr);
};

}  // namespace tb::gui
