#include "app/favourites/favouritedelegate.h"

#include "app/widgets/pictures.h"
#include "core/catalogue/cataloguelistmodel.h"

namespace tb::gui {

namespace {

const QColor kEvenRow(0xF7, 0xF5, 0xF3);
const QColor kOddRow(Qt::white);
const QColor kText(Qt::black);
const QColor kLocalText(0x66, 0x66, 0x66);
const QColor kCurrentText(0xD9, 0x35, 0x5E);
const QColor kCurrentRow(0xE4, 0xF1, 0xE2);
const QString kLocalSource = QStringLiteral("本地硬盘");
// The source cell, counted as the list counts its cells (0 is under the icon column).
constexpr int kSourceCell = 4;

}  // namespace

FavouriteDelegate::Colours FavouriteDelegate::colours(const QModelIndex& index) {
    using catalogue::CatalogueListModel;
    if (index.data(CatalogueListModel::IconRole).toInt() == 1)
        return {kCurrentRow, kCurrentText};
    const QColor ground = index.row() % 2 == 0 ? kEvenRow : kOddRow;
    const QString source = index.sibling(index.row(), kSourceCell).data().toString();
    return {ground, source == kLocalSource ? kLocalText : kText};
}

void FavouriteDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const Colours look = colours(index);
    option->backgroundBrush = look.background;
    option->palette.setColor(QPalette::Text, look.text);
    // A selected row keeps the highlight's own text colour, as the catalogue lists do: the
    // playing colour on the selection blue would be unreadable; the icon still marks it.
    const bool current = index.data(catalogue::CatalogueListModel::IconRole).toInt() == 1;
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = Pictures::songRow(current);
        option->decorationSize = QSize(16, 16);
        option->decorationAlignment = Qt::AlignCenter;
    }
}

}  // namespace tb::gui
