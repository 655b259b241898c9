#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace tb::gui {

// Draws the favourites rows: even rows on #F7F5F3, the others on white; songs on this
// computer in grey text; the current favourites row (icon 1) in its own colours,
// whatever its position and source.
class FavouriteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The colours of one row.
    struct Colours {
        QColor background;  // the row's ground
        QColor text;        // its text
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    // The colours of the row of `index` (a row of a favourites CatalogueListModel).
    static Colours colours(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tb::gui
